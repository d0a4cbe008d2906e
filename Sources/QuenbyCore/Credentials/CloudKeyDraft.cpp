#include "CloudKeyDraft.h"

#include "Credentials/CloudKeys.h"

#include <QDebug>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

CloudKeyDraft::CloudKeyDraft(QString name, std::optional<QByteArray> file)
    : name(std::move(name))
    , file(std::move(file))
    , isFile(this->file.has_value())
{ }

CloudKeyDraft CloudKeyDraft::editing(const CloudKey &key)
{
    CloudKeyDraft draft(key.name);
    draft.mode = Mode::editingKey(key);
    draft.isFile = key.kind == u"file"_s;
    return draft;
}

QString CloudKeyDraft::trimmedValue() const
{
    return value.trimmed();
}

std::optional<QString> CloudKeyDraft::problem() const
{
    if (auto nameProblem = CloudKeys::nameProblem(name))
        return nameProblem;
    if (isFile) {
        if (!file)
            return u"Choose the file again."_s;
        if (file->isEmpty())
            return u"That file is empty."_s;
        if (file->size() > CloudKeys::fileLimit)
            return u"A login file is at most 64 KiB."_s;
        return std::nullopt;
    }
    const QString trimmed = trimmedValue();
    if (!isEditing() && trimmed.isEmpty())
        return u"Enter the key’s value."_s;
    if (trimmed.toUtf8().size() > CloudKeys::maxValueBytes)
        return u"A value is at most 32,768 bytes."_s;
    return std::nullopt;
}

bool CloudKeyDraft::changed() const
{
    return !isEditing() || !trimmedValue().isEmpty() || file.has_value();
}

QString CloudKeyDraft::description() const
{
    return u"CloudKeyDraft(name: "_s + name + u", editing: "_s + (isEditing() ? u"yes"_s : u"no"_s) + u", value: "_s
        + (value.isEmpty() ? u"none"_s : u"set"_s) + u", file: "_s
        + (file ? QString::number(file->size()) + u" bytes"_s : u"none"_s) + u')';
}

QDebug operator<<(QDebug debug, const CloudKeyDraft &draft)
{
    const QDebugStateSaver saver(debug);
    debug.noquote().nospace() << draft.description();
    return debug;
}

} // namespace quenby
