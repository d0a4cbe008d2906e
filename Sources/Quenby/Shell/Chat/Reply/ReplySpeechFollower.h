#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

namespace quenby {

class ChatDictation;

// Tells the reply box when the dictation owner's target box changes and when new text has
// been heard, in the order the owner publishes them, and only changes: the values present
// when it is given an owner are not reported. It draws nothing.
class ReplySpeechFollower final : public QObject
{
    Q_OBJECT

public:
    struct Props
    {
        ChatDictation *dictation = nullptr;
        std::function<void(std::optional<QUuid>)> box;
        std::function<void(const QString &)> heard;
    };

    explicit ReplySpeechFollower(Props props, QObject *parent = nullptr);

    void setProps(Props props);

private:
    void boxChanged();
    void textChanged();

    Props m_props;
    QPointer<ChatDictation> m_dictation;
    std::optional<QUuid> m_box;
    QString m_text;
};

} // namespace quenby
