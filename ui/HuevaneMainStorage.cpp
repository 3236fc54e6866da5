// SPDX-License-Identifier: MIT
#include "ui/HuevaneMainStorage.h"

#include <QWidget>

#include "settings/formstorage.h"
#include "settings/placementsource.h"

namespace huevane {

// Builds the settings store for the main window: one function lists the control properties to
// keep, the other creates the store, gives it a placement source tied to the same window and the
// title bar's name, and hands it that list. The caller gets the configured store back as a raw
// pointer.
QStringList MainWindowStoredProps()
{
    return {
        QStringLiteral("pnlColor.Color"),
        QStringLiteral("ColorDialog1.Color"),
        QStringLiteral("lbRed.Caption"),
        QStringLiteral("lbBlue.Caption"),
        QStringLiteral("lbGreen.Caption"),
        QStringLiteral("edRed.ColorFlat"),
        QStringLiteral("edGreen.ColorFlat"),
        QStringLiteral("edBlue.ColorFlat"),
        QStringLiteral("edDelphi.Text"),
        QStringLiteral("edHtml.Text"),
        QStringLiteral("edDecimal.Text"),
    };
}

TFormStorage *CreateMainWindowStorage(QWidget *mainWindow)
{
    auto *storage = new TFormStorage(mainWindow);
    storage->setObjectName(QStringLiteral("rxRegistry"));
    // The window is dragged by its title bar alone: a place must leave it reachable.
    storage->setPlacementSource(std::make_unique<TWidgetPlacement>(mainWindow, QStringLiteral("FlatTitlebar1")));
    storage->setIniFileName(QStringLiteral("Software\\Orvik\\OrvikHuevane"));
    storage->setIniSection(QStringLiteral("Main"));
    storage->setStoredProps(MainWindowStoredProps());
    storage->setVersion(0);
    storage->setOptions(TFormPlacement::fpState | TFormPlacement::fpPosition);
    // Switched on last, so the placement source, key, section, property list and options are all
    // set before the store becomes active.
    storage->setActive(true);
    return storage;
}

} // namespace huevane
