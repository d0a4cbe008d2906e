#pragma once

#include <QObject>
#include <QString>

class QLocalServer;
class QLocalSocket;
class QJsonObject;

namespace quenby {

// Lets an end-to-end test see the running application as a person sees it: where a named
// control is on screen, whether some words are shown, where an item of an open menu is, and
// a picture of the screen. The test then moves the real pointer and types through the X
// server, so every event takes the path a person's does.
//
// It answers only on the unix socket that LARKWELL_UI_PROBE names, owner-only, and only in a
// build that honours the environment at all (a developer's build): a shipped build never
// listens. It reads; nothing it answers changes the application.
//
// A control is on show when it and its window are visible and it is not wholly covered; the
// controls inside it do not cover it. A control on a board's card is on show where a canvas
// on show draws the card.
//
// One request per line, a JSON object; one JSON object per line answers it:
//   {"op": "find", "name": N [, "text": T]}  a control on show named N (holding T):
//                                            {"ok": true, "x", "y", "w", "h", "enabled"}, its
//                                            frame on the screen
//   {"op": "shows", "text": T}               {"ok": whether a control on show holds T}
//   {"op": "screen", "name": N}              the screen of a terminal on show in the control
//                                            named N: {"ok": true, "text"}, its rows as lines
//   {"op": "item", "text": T}                the item of an open menu whose title holds T
//   {"op": "focus"}                          the control with the keyboard and those it sits in
//   {"op": "windows"}                        the windows on show: frame, name, kind, modal
//   {"op": "shot", "path": P}                the screen as a PNG at P
class UiProbe final : public QObject
{
    Q_OBJECT

public:
    // The probe the environment asks for, or none.
    static UiProbe *fromEnvironment(QObject *parent);

    ~UiProbe() override;

    // The answer to one request (tests of the probe call it directly).
    [[nodiscard]] static QJsonObject answer(const QJsonObject &request);

private:
    UiProbe(QLocalServer *server, QObject *parent);
    void serve(QLocalSocket *socket);

    QLocalServer *m_server;
};

} // namespace quenby
