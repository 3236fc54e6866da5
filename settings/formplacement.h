// SPDX-License-Identifier: MIT
// TFormPlacement: restores a window's placement when it is first shown and
// saves it when it is closed or destroyed, in a key-value medium.
#pragma once

#include "core/errors.h"
#include "settings/placementsource.h"
#include "settings/settingsmedium.h"

#include <QFlags>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

#include <QWidget>

namespace huevane {

// Wiring, in the window's constructor after its controls exist:
//     rxRegistry->attach(this);
// at the start of the window's destructor (or before deleting it):
//     rxRegistry->formDestroy();
// and where the window is about to be shown, before its native window exists
// (an override of setVisible):
//     rxRegistry->formShowing();
//     if (!rxRegistry->positionApplied()) centreOnScreen();
// The close question, and the show of a window that does not call
// formShowing(), are taken from an event filter on the window.
class TFormPlacement : public QObject {
    Q_OBJECT
public:
    enum TPlacementOption { fpState = 0x1, fpPosition = 0x2, fpActiveControl = 0x4 };
    Q_DECLARE_FLAGS(TPlacementOptions, TPlacementOption)

    // Receives every error the store catches from its own restoring and saving.
    using ErrorHandler = std::function<void(const Exception &)>;

    explicit TFormPlacement(QObject *parent = nullptr);
    ~TFormPlacement() override;

    QString iniFileName() const { return m_iniFileName; }
    void setIniFileName(const QString &keyPath) { m_iniFileName = keyPath; }
    QString iniSection() const { return m_iniSection; }
    void setIniSection(const QString &section) { m_iniSection = section; }
    int version() const { return m_version; }
    void setVersion(int version) { m_version = version; }
    TPlacementOptions options() const { return m_options; }
    void setOptions(TPlacementOptions options) { m_options = options; }
    bool isActive() const { return m_active; }
    void setActive(bool active) { m_active = active; }

    // Defaults: TIniFileMedium over the user's config directory, and a
    // TWidgetPlacement of the attached window (made by attach()).
    void setMedium(std::unique_ptr<TSettingsMedium> medium);
    TSettingsMedium *medium() const { return m_medium.get(); }
    void setPlacementSource(std::unique_ptr<TPlacementSource> source);
    TPlacementSource *placementSource() const { return m_placement.get(); }
    // Default: qWarning with the message.
    void setErrorHandler(ErrorHandler handler);

    // Hooks the window's show and close question; call once its controls exist.
    virtual void attach(QWidget *form);
    QWidget *form() const { return m_form; }
    // The window is about to be shown: restores, once per run, if the store
    // is active. A window placed here, before its native window exists, is
    // mapped where it belongs; moved later, a window manager that reparents
    // it can leave Qt with a stale position.
    void formShowing();
    // The window is about to be destroyed: saves unless a save already
    // succeeded since the restore. Also unhooks the window.
    void formDestroy();

    // Throw ERegistryException; the hooks catch and report.
    void RestoreSettings();
    void SaveSettings();

    bool isRestored() const { return m_restored; }
    bool isSaved() const { return m_saved; }
    bool isDestroying() const { return m_destroying; }
    // True once a stored position was applied: the window must then not centre itself.
    bool positionApplied() const { return m_positionApplied; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

    // The parts after the placement, in both directions.
    virtual void restoreProperties() {}
    virtual void saveProperties() {}

    // Reading and writing one value of the section (medium open).
    QString readString(const QString &name, const QString &fallback);
    int readInteger(const QString &name, int fallback);
    void writeString(const QString &name, const QString &text);
    void writeInteger(const QString &name, int value);

private:
    void restorePosition();
    void restoreState();
    QString screenSuffix() const;
    QString readPlacementText(const QString &name);
    void writePlacementText(const QString &name, const QString &text);
    void restoreReporting();
    void saveReporting();
    void report(const Exception &error) const;
    void detach();

    QString m_iniFileName;
    QString m_iniSection;
    int m_version = 0;
    TPlacementOptions m_options = TPlacementOptions(fpState) | fpPosition;
    bool m_active = true;

    std::unique_ptr<TSettingsMedium> m_medium;
    std::unique_ptr<TPlacementSource> m_placement;
    ErrorHandler m_errorHandler;
    QPointer<QWidget> m_form;

    bool m_shown = false;
    bool m_restored = false;
    bool m_saved = false;
    bool m_destroying = false;
    bool m_positionApplied = false;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(TFormPlacement::TPlacementOptions)

// Trims characters of code 0 to 32 from both ends.
QString TrimControls(const QString &text);

} // namespace huevane
