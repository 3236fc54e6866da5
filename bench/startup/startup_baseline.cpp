// SPDX-License-Identifier: MIT
// The baseline: a plain frameless Qt window of the main window's size with a
// few stock widgets, nothing else.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window(nullptr, Qt::Window | Qt::FramelessWindowHint);
    window.setFixedSize(507, 175);
    window.setWindowTitle(QStringLiteral("Baseline"));
    auto *label = new QLabel(QStringLiteral("Convert"), &window);
    label->move(248, 32);
    auto *button = new QPushButton(QStringLiteral(">>>"), &window);
    button->setGeometry(232, 48, 75, 25);
    auto *edit = new QLineEdit(QStringLiteral("$00FA00FF"), &window);
    edit->setGeometry(360, 32, 89, 19);
    auto *close = new QPushButton(QStringLiteral("Close"), &window);
    close->setGeometry(416, 112, 75, 25);
    window.show();
    return app.exec();
}
