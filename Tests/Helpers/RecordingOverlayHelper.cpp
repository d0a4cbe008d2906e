// The recording overlay on a real display, for its focus test: a 600 by 400 window at the
// screen's top-left corner whose line edit holds the keyboard, and the overlay shown over it
// while "recording". It writes one JSON line when the overlay is up (with the content's screen
// rectangle and who holds the focus), one when the overlay's button is clicked, and one each
// time the line edit's text changes.
#include "Design/WorkspaceFont.h"
#include "Dictation/RecordingHUD.h"
#include "Dictation/RecordingOverlay.h"
#include "HelperOutput.h"

#include <QApplication>
#include <QCursor>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QScreen>
#include <QTimer>
#include <QWidget>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    WorkspaceFont::registerUnbundled();

    QWidget window;
    auto *field = new QLineEdit(&window);
    field->setObjectName(u"target-field"_s);
    field->setGeometry(20, 20, 300, 30);
    window.move(0, 0);
    window.resize(600, 400);

    std::unique_ptr<RecordingOverlay> overlay;
    const auto focusFacts = [&window, field](QJsonObject line) {
        line.insert(u"active"_s, QApplication::activeWindow() == &window);
        line.insert(u"focus"_s, QApplication::focusWidget() == field);
        return line;
    };
    overlay = std::make_unique<RecordingOverlay>(RecordingOverlayActions { .toggleDictation = [&focusFacts] {
        sayLine(focusFacts({ { u"event"_s, u"toggled"_s } }));
    } });
    QObject::connect(field, &QLineEdit::textChanged, &window, [&focusFacts](const QString &text) {
        sayLine(focusFacts({ { u"event"_s, u"text"_s }, { u"text"_s, text } }));
    });

    window.show();
    window.activateWindow();
    field->setFocus();
    QTimer::singleShot(500, &window, [&overlay] {
        RecordingOverlayState state;
        state.phase = CaptureGate::Phase::recording;
        state.level = 0.5f;
        overlay->apply(state);
    });
    QTimer::singleShot(1000, &window, [&overlay, &focusFacts] {
        const QRect content = overlay->contentGeometry();
        const QRect available = RecordingOverlay::screenFor(QCursor::pos())->availableGeometry();
        // The window's mask in screen coordinates; empty while the whole window shows.
        const QRect mask = overlay->mask().boundingRect().translated(overlay->pos());
        sayLine(focusFacts({ { u"event"_s, u"shown"_s }, { u"visible"_s, overlay->isVisible() },
            { u"content"_s, QJsonArray { content.x(), content.y(), content.width(), content.height() } },
            { u"available"_s, QJsonArray { available.x(), available.y(), available.width(), available.height() } },
            { u"mask"_s, QJsonArray { mask.x(), mask.y(), mask.width(), mask.height() } } }));
    });
    return app.exec();
}
