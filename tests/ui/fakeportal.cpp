// SPDX-License-Identifier: MIT
// The fake portal: a virtual object over the portal's path and every request
// path below it.
#include "fakeportal.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>

namespace {
const QString Service = QStringLiteral("org.freedesktop.portal.Desktop");
const QString Path = QStringLiteral("/org/freedesktop/portal/desktop");
const QString Screenshot = QStringLiteral("org.freedesktop.portal.Screenshot");
const QString Request = QStringLiteral("org.freedesktop.portal.Request");
int connections = 0;
} // namespace

// QtDBus shares one connection among users of the same name, so a running count keeps them apart:
// fakeportal1, then fakeportal2. Each destructor then disconnects only its own.
FakePortal::FakePortal(const QString &address, QObject *parent)
    : QDBusVirtualObject(parent), m_name(QStringLiteral("fakeportal%1").arg(++connections)),
      m_bus(QDBusConnection::connectToBus(address, m_name))
{
    // The object is registered before the service name is taken, so a caller that sees the name
    // finds the object behind it. SubPath also brings calls on request paths to handleMessage(),
    // which Close needs.
    m_registered = m_bus.isConnected()
                   && m_bus.registerVirtualObject(Path, this, QDBusConnection::SubPath)
                   && m_bus.registerService(Service);
}

FakePortal::~FakePortal()
{
    m_bus.unregisterService(Service);
    m_bus.unregisterObject(Path, QDBusConnection::UnregisterTree);
    QDBusConnection::disconnectFromBus(m_name);
}

QString FakePortal::introspect(const QString &) const
{
    return QString();
}

bool FakePortal::handleMessage(const QDBusMessage &message, const QDBusConnection &connection)
{
    const QList<QVariant> args = message.arguments();
    if (message.interface() == QLatin1String("org.freedesktop.DBus.Properties")
        && message.member() == QLatin1String("Get") && message.path() == Path && args.size() == 2
        && args[0].toString() == Screenshot && args[1].toString() == QLatin1String("version")) {
        ++m_versionQueries;
        emit called(QStringLiteral("version"));
        connection.send(message.createReply(QVariant::fromValue(QDBusVariant(version))));
        return true;
    }
    if (message.interface() == Screenshot && message.member() == QLatin1String("PickColor")
        && message.path() == Path && args.size() == 2) {
        // A refused pick is not added to picks(); only the called line tells of it.
        if (answer == Answer::Error) {
            emit called(QStringLiteral("pick refused"));
            connection.send(message.createErrorReply(QStringLiteral("org.freedesktop.portal.Error.Failed"),
                                                     QStringLiteral("cannot pick")));
            return true;
        }
        Pick pick{message.service(), args[0].toString(), {},
                  qdbus_cast<QVariantMap>(args[1].value<QDBusArgument>())};
        // The request path is built from the caller's bus name without its colon and with dots as
        // underscores: caller :1.42 with token t1 gets
        // /org/freedesktop/portal/desktop/request/1_42/t1.
        QString sender = pick.caller.mid(1);
        sender.replace(QLatin1Char('.'), QLatin1Char('_'));
        pick.handle = ownHandlePath
                          ? Path + QStringLiteral("/request/fake/%1").arg(m_picks.size() + 1)
                          : Path + QStringLiteral("/request/") + sender + QLatin1Char('/')
                                + pick.options.value(QStringLiteral("handle_token")).toString();
        // Stored before called is emitted, so a slot can already read the pick from picks().
        m_picks.append(pick);
        emit called(QStringLiteral("pick parent=\"%1\" handle=%2").arg(pick.parentWindow, pick.handle));
        // The reply with the handle goes out before any Response signal. With Answer::Hold nothing
        // follows until the test calls respond().
        connection.send(message.createReply(QVariant::fromValue(QDBusObjectPath(pick.handle))));
        if (answer == Answer::Color)
            respond(0, color);
        else if (answer == Answer::Cancel)
            respond(1, std::nullopt);
        return true;
    }
    if (message.interface() == Request && message.member() == QLatin1String("Close")) {
        m_closed.append(message.path());
        emit called(QStringLiteral("close ") + message.path());
        connection.send(message.createReply());
        return true;
    }
    // False leaves a message that matched none of the calls above to QtDBus.
    return false;
}

void FakePortal::respond(uint response, std::optional<std::array<double, 3>> rgb, qsizetype index)
{
    // A negative index means the latest pick. Without picks it becomes -1 again and the range
    // check drops the call.
    if (index < 0)
        index = m_picks.size() - 1;
    if (index < 0 || index >= m_picks.size())
        return;
    const Pick &pick = m_picks[index];
    QVariantMap results;
    if (rgb) {
        // The colour travels as a D-Bus structure of three doubles, which has to be put together
        // by hand.
        QDBusArgument value;
        value.beginStructure();
        value << (*rgb)[0] << (*rgb)[1] << (*rgb)[2];
        value.endStructure();
        results.insert(QStringLiteral("color"), QVariant::fromValue(value));
    }
    QDBusMessage signal = QDBusMessage::createTargetedSignal(pick.caller, pick.handle, Request,
                                                             QStringLiteral("Response"));
    signal << response << results;
    m_bus.send(signal);
}
