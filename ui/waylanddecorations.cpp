// SPDX-License-Identifier: MIT
#include "waylanddecorations.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

namespace {

constexpr char DisableVariable[] = "QT_WAYLAND_DISABLE_WINDOWDECORATION";
constexpr char ChoiceVariable[] = "QT_WAYLAND_DECORATION";

} // namespace

// Takes the switch out of the environment at the first expose of any window:
// Qt decides on a window's decoration before its first expose.
class NoQtWaylandDecorations::Restorer : public QObject {
public:
    explicit Restorer(NoQtWaylandDecorations &owner) : m_owner(owner) {}

    void restore()
    {
        if (m_owner.m_set)
            qunsetenv(DisableVariable);
        m_owner.m_set = false;
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Expose) {
            restore();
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
    if (m_restorer) {
        if (QCoreApplication *app = QCoreApplication::instance())
            app->removeEventFilter(m_restorer);
        m_restorer->restore();
        delete m_restorer;
    } else if (m_set) {
        qunsetenv(DisableVariable);
    }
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
