// SPDX-License-Identifier: MIT
// A stand-in for the desktop portal's Screenshot interface on a bus of the
// test's own: it reports a version, records PickColor and Request.Close calls
// and answers a pick with a colour, a cancel, an error reply, or not at all
// until told.
#pragma once

#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <array>
#include <optional>

class FakePortal : public QDBusVirtualObject {
    Q_OBJECT
public:
    enum class Answer { Color, Cancel, Error, Hold };

    struct Pick {
        QString caller, parentWindow, handle;
        QVariantMap options;
    };

    // Connects to the bus at address and owns the portal's name there.
    explicit FakePortal(const QString &address, QObject *parent = nullptr);
    ~FakePortal() override;

    bool isRegistered() const { return m_registered; }

    uint version = 2;
    Answer answer = Answer::Color;
    std::array<double, 3> color{0.0, 0.0, 0.0};
    // Answer on a path of the portal's own instead of the one handle_token asks for.
    bool ownHandlePath = false;

    const QList<Pick> &picks() const { return m_picks; }
    const QList<QString> &closed() const { return m_closed; }
    int versionQueries() const { return m_versionQueries; }

    // Sends the Response of a pick now: the last one, or the one at index.
    void respond(uint response, std::optional<std::array<double, 3>> rgb, qsizetype index = -1);

    QString introspect(const QString &path) const override;

    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override;

signals:
    // One line per call: "version", "pick parent=\"...\" handle=...", "close <path>".
    void called(const QString &line);

private:
    QString m_name;
    QDBusConnection m_bus;
    bool m_registered = false;
    QList<Pick> m_picks;
    QList<QString> m_closed;
    int m_versionQueries = 0;
};
