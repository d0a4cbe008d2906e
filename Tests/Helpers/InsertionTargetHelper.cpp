// A small program to paste into, on a real display with its accessibility switched on: a
// note field, a second field, a password field and a widget without text, in a window at the
// screen's top-left corner. It writes one JSON line when it is ready (with its process
// identifier) and one whenever a field's text changes; a line "focus <name>" on its standard
// input moves the keyboard focus to that widget and activates the window; "clear" empties
// the fields; "select <start> <length> <text>" fills the note and selects a stretch of it;
// "where <name>" answers with that widget's frame on the screen and whether it has the
// keyboard, so a test can click into it as a person would.
#include "HelperOutput.h"

#include <QApplication>
#include <QJsonObject>
#include <QLineEdit>
#include <QSocketNotifier>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdio>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby::test;

int main(int argc, char **argv)
{
    QApplication app(argc, argv);

    QWidget window;
    window.setWindowTitle(u"insertion target"_s);
    auto *layout = new QVBoxLayout(&window);
    auto *note = new QLineEdit(&window);
    note->setObjectName(u"note"_s);
    auto *other = new QLineEdit(&window);
    other->setObjectName(u"other"_s);
    auto *password = new QLineEdit(&window);
    password->setObjectName(u"password"_s);
    password->setEchoMode(QLineEdit::Password);
    auto *plain = new QWidget(&window);
    plain->setObjectName(u"plain"_s);
    plain->setFocusPolicy(Qt::StrongFocus);
    plain->setMinimumHeight(30);
    for (QWidget *widget :
        { static_cast<QWidget *>(note), static_cast<QWidget *>(other), static_cast<QWidget *>(password), plain })
        layout->addWidget(widget);
    for (QLineEdit *field : { note, other, password })
        QObject::connect(field, &QLineEdit::textChanged, field, [field](const QString &text) {
            sayLine({ { u"event"_s, u"text"_s }, { u"field"_s, field->objectName() }, { u"text"_s, text } });
        });

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &window, [&window, &input] {
        char buffer[256];
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer - 1);
        if (got <= 0) {
            input.setEnabled(false);
            return;
        }
        for (const QByteArray &line : QByteArray(buffer, got).split('\n')) {
            if (line.trimmed() == "clear") {
                for (QLineEdit *field : window.findChildren<QLineEdit *>())
                    field->clear();
                continue;
            }
            if (line.startsWith("select ")) {
                // select <start> <length> <text>: the note holds the text with that stretch
                // (in UTF-16 units) selected.
                const QList<QByteArray> parts = line.mid(7).split(' ');
                if (parts.size() < 3)
                    continue;
                auto *note = window.findChild<QLineEdit *>(u"note"_s);
                note->setText(QString::fromUtf8(line.mid(7 + parts[0].size() + parts[1].size() + 2)));
                note->setSelection(parts[0].toInt(), parts[1].toInt());
                continue;
            }
            if (line.startsWith("where ")) {
                const QWidget *widget = window.findChild<QWidget *>(QString::fromUtf8(line.mid(6).trimmed()));
                if (!widget)
                    continue;
                sayLine({ { u"event"_s, u"where"_s }, { u"widget"_s, widget->objectName() },
                    { u"rect"_s, screenRect(*widget) }, { u"has"_s, widget->hasFocus() } });
                continue;
            }
            if (!line.startsWith("focus "))
                continue;
            QWidget *widget = window.findChild<QWidget *>(QString::fromUtf8(line.mid(6).trimmed()));
            if (!widget)
                continue;
            window.activateWindow();
            window.raise();
            widget->setFocus(Qt::OtherFocusReason);
            QTimer::singleShot(200, widget, [widget] {
                sayLine({ { u"event"_s, u"focused"_s }, { u"widget"_s, widget->objectName() },
                    { u"has"_s, widget->hasFocus() } });
            });
        }
    });

    window.move(0, 0);
    window.resize(400, 240);
    window.show();
    QTimer::singleShot(300, &window, [] {
        sayLine({ { u"event"_s, u"ready"_s }, { u"pid"_s, QCoreApplication::applicationPid() } });
    });
    return app.exec();
}
