/*
 * Turns a change status into a small badge: the status words give the letter, and the kind chooses
 * the label and both colours. fileMarkKind() and fileMarkStatus() reverse each other for the three
 * kinds, so reading and writing a letter go through the same table. The static paint() does the
 * drawing with no widget needed, and paintEvent() calls it with the stored kind.
 */
#include "Shell/Kit/FileMark.h"

#include "Files/FilesChangeStatus.h"
#include "Shell/Kit/KitShape.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QPainter>

namespace quenby {
namespace {

// The marks follow the files service's own change letters, so one table says what each
// letter is.
std::optional<FileMark::Kind> fileMarkKind(FilesChangeStatusWords::Case status)
{
    switch (status) {
    case FilesChangeStatusWords::added:
        return FileMark::Kind::added;
    case FilesChangeStatusWords::modified:
        return FileMark::Kind::modified;
    case FilesChangeStatusWords::deleted:
        return FileMark::Kind::deleted;
    // An unknown status has no badge, so it falls through to none. With no default label, a
    // compiler can warn when a new status is left out of the switch.
    case FilesChangeStatusWords::unknown:
        break;
    }
    return std::nullopt;
}

FilesChangeStatusWords::Case fileMarkStatus(FileMark::Kind kind)
{
    switch (kind) {
    case FileMark::Kind::added:
        return FilesChangeStatusWords::added;
    case FileMark::Kind::modified:
        return FilesChangeStatusWords::modified;
    case FileMark::Kind::deleted:
        return FilesChangeStatusWords::deleted;
    }
    // Reached only by a value outside the enumeration, as each of the three cases returns.
    return FilesChangeStatusWords::unknown;
}

} // namespace

FileMark::FileMark(Props props, QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setProps(props);
}

void FileMark::setProps(Props props)
{
    m_props = props;
    // The accessible name is derived from the kind, so it is set again with each change; otherwise
    // a screen reader would go on reading the earlier kind.
    setAccessibleName(label(m_props.kind));
    update();
}

std::optional<FileMark::Kind> FileMark::kind(QStringView raw)
{
    // None can come from either step: the text is not in the table, or it is the word of the
    // unknown status.
    const std::optional<FilesChangeStatusWords::Case> status = caseOf(FilesChangeStatusWords::words, raw);
    return status ? fileMarkKind(*status) : std::nullopt;
}

std::optional<FileMark::Kind> FileMark::kind(const FilesChangeStatus &status)
{
    return fileMarkKind(status.value());
}

QString FileMark::raw(Kind kind)
{
    return wordOf(FilesChangeStatusWords::words, fileMarkStatus(kind)).value_or(QStringView()).toString();
}

QString FileMark::label(Kind kind)
{
    using namespace Qt::Literals::StringLiterals;
    switch (kind) {
    case Kind::added:
        return u"Added"_s;
    case Kind::modified:
        return u"Changed"_s;
    case Kind::deleted:
        return u"Deleted"_s;
    }
    return {};
}

QColor FileMark::foreground(Kind kind)
{
    switch (kind) {
    case Kind::added:
        return WorkspaceTheme::add();
    case Kind::modified:
        return WorkspaceTheme::info();
    case Kind::deleted:
        return WorkspaceTheme::del();
    }
    return WorkspaceTheme::ink();
}

QColor FileMark::background(Kind kind)
{
    switch (kind) {
    case Kind::added:
        return WorkspaceTheme::addBG();
    case Kind::modified:
        return WorkspaceTheme::infoBG();
    case Kind::deleted:
        return WorkspaceTheme::delBG();
    }
    return WorkspaceTheme::well();
}

void FileMark::paint(QPainter &painter, Kind kind, const QRectF &box)
{
    // Saving and restoring keeps the font, pen and render hint set here out of whatever the caller
    // paints next with the same painter.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(KitShape::roundedRect(box, radius), background(kind));
    painter.setFont(WorkspaceFont::mono(fontSize, QFont::DemiBold));
    painter.setPen(foreground(kind));
    painter.drawText(box, Qt::AlignCenter, raw(kind));
    painter.restore();
}

QSize FileMark::sizeHint() const
{
    return QSize(int(side), int(side));
}

QSize FileMark::minimumSizeHint() const
{
    return sizeHint();
}

void FileMark::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Drawn at a fixed size from the top left corner, whatever size the widget has been given.
    paint(painter, m_props.kind, QRectF(QPointF(0, 0), QSizeF(side, side)));
}

} // namespace quenby
