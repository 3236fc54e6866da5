// SPDX-License-Identifier: MIT
#include "waylanddecorations.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

namespace {

constexpr char DisableVariable[] = "QT_WAYLAND_DISABLE_WINDOWDECORATION";
constexpr char ChoiceVariable[] = "QT_WAYLAND_DECORATION";

} // namespace

// Gives the environment back at the first expose of any window: Qt decides
// on a window's decoration before its first expose.
class NoQtWaylandDecorations::Restorer : public QObject {
public:
    explicit Restorer(NoQtWaylandDecorations &owner) : m_owner(owner) {}

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Expose) {
            m_owner.restoreEnvironment();
            QCoreApplication::instance()->removeEventFilter(this);
        }
        return false;
    }

private:
    NoQtWaylandDecorations &m_owner;
};

NoQtWaylandDecorations::NoQtWaylandDecorations()
{
    if (qEnvironmentVariableIsSet(DisableVariable) || qEnvironmentVariableIsSet(ChoiceVariable))
        return;
    m_set = qputenv(DisableVariable, "1");
}

NoQtWaylandDecorations::~NoQtWaylandDecorations()
{
    // A deleted filter leaves the application's list by itself.
    delete m_restorer;
    restoreEnvironment();
}

void NoQtWaylandDecorations::restoreEnvironment()
{
    if (m_set)
        qunsetenv(DisableVariable);
    m_set = false;
}

void NoQtWaylandDecorations::restoreEnvironmentOnceExposed()
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!m_set || m_restorer || !app)
        return;
    m_restorer = new Restorer(*this);
    app->installEventFilter(m_restorer);
}

bool NoQtWaylandDecorations::isSet() const
{
    return m_set;
}
