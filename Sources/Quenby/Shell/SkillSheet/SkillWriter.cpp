/*
 * Builds two parts side by side: a scrolling column of fields and file rows, and an editor pane,
 * both working on the one draft in `m_draft`. Typing in a draft field or editor goes through
 * `edit()`, which swaps in the changed draft, refreshes the front matter and name error and then
 * tells the host. Adding or removing a file changes the draft directly and rebuilds the rows.
 * `m_open` names the file on show, and `showOpen()` brings the row selection, title and editors in
 * line with it. SKILL.md keeps its text in the draft's `body`, the others in `files`, so the two
 * kinds have separate editors.
 */
#include "Shell/SkillSheet/SkillWriter.h"

#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitField.h"
#include "Shell/Kit/KitIcon.h"
#include "Shell/Kit/KitIconButton.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitLayout.h"
#include "Shell/Kit/KitScroll.h"
#include "Shell/Kit/KitShape.h"
#include "Shell/Kit/KitText.h"
#include "Shell/Kit/KitTextArea.h"
#include "Shell/SkillSheet/RunsCode.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QVBoxLayout>

#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

// Stands for the draft's body wherever a path is expected, and is what `m_open` falls back to when
// its file is gone.
const QString kWriterSkillFile = u"SKILL.md"_s;

// Moves both ends inward past spaces and tabs, then copies once: in " \ta b " start stops at 2 and
// end at 5, giving "a b". Line breaks are kept, so `addablePath` still sees them and refuses the
// path.
QString writerTrimmed(const QString &text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    const auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (start < end && blank(text.at(start)))
        ++start;
    // Text of blanks alone has already brought start up to end, so this loop does not run and the
    // result is empty.
    while (end > start && blank(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

// A path cut at its middle to fit, so both its folder and its file name stay in view.
class WriterPathText final : public QWidget
{
public:
    WriterPathText(QString path, QWidget *parent)
        : QWidget(parent)
        , m_path(std::move(path))
    {
        // The font is set on the widget because the size hint and the painting both read it back;
        // they must measure with the same one.
        setFont(WorkspaceFont::mono(11.5));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // Presses on the path fall through to the row beneath, whose press handler opens the file.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    [[nodiscard]] QSize sizeHint() const override
    {
        const QFontMetricsF metrics(font());
        // The cast cuts off the fraction, so one is added: a path 100.6 wide asks for 101 and is
        // not elided at its own hint.
        return { int(metrics.horizontalAdvance(m_path)) + 1, int(metrics.height()) + 1 };
    }
    // Far narrower than the hint, so a long path gives way to the row's mark and button instead of
    // pushing them out.
    [[nodiscard]] QSize minimumSizeHint() const override { return { 24, sizeHint().height() }; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setFont(font());
        painter.setPen(WorkspaceTheme::ink());
        // Cut anew at each paint for the width of the moment, so a resize needs no stored text to
        // be updated.
        const QString shown = QFontMetricsF(font()).elidedText(m_path, Qt::ElideMiddle, width());
        painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, shown);
    }

private:
    QString m_path;
};

// The editor's frame: a rounded, stroked box whose top strip (behind the open file's name)
// lies on the head colour.
class WriterPane final : public QWidget
{
public:
    explicit WriterPane(QWidget *parent = nullptr)
        : QWidget(parent)
    { }

    // The label whose lower edge ends the head band, set by `makeEditorPane`; while null, no band
    // is painted.
    QWidget *strip = nullptr;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect());
        const QPainterPath shape = KitShape::roundedRect(box, 12);
        painter.fillPath(shape, WorkspaceTheme::surface());
        if (strip) {
            painter.save();
            // The band is a plain rectangle, so without the clip its square corners would show
            // outside the rounded ones. The restore lifts the clip again before the stroke.
            painter.setClipPath(shape);
            // `QRect::bottom()` is the last row inside the rectangle, hence the one added: a strip
            // at y 1 and 27 high has bottom 27, and the band fills 0 to 28.
            painter.fillRect(QRectF(0, 0, width(), strip->geometry().bottom() + 1), WorkspaceTheme::surfaceHead());
            painter.restore();
        }
        KitShape::strokeInside(painter, box, 12, WorkspaceTheme::lineStrong(), 1);
    }
};

// The look shared by the body editor and the file editor. Neither fills its own background, so the
// surface painted by the pane shows through both.
void writerEditorLook(QPlainTextEdit &editor)
{
    editor.setFrameShape(QFrame::NoFrame);
    editor.setBackgroundVisible(false);
    editor.viewport()->setAutoFillBackground(false);
    editor.setFont(WorkspaceFont::mono(12));
    // Tab types a tab into the text instead of moving to the next field, which scripts and
    // indented lists need.
    editor.setTabChangesFocus(false);
    editor.setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // The text lines up with the front matter above it and the title strip's words.
    editor.document()->setDocumentMargin(9);
    KitText::follow(editor, QPalette::Base, [] { return QColor(Qt::transparent); });
    KitText::follow(editor, QPalette::Text, &WorkspaceTheme::ink);
}

} // namespace

// One file of the draft: its icon, its path cut in the middle, the runs-code mark for a
// script, and a remove button for every file but SKILL.md. A click anywhere opens it.
class SkillWriter::FileRow final : public QWidget
{
public:
    FileRow(SkillWriter &writer, QString path, QWidget *parent)
        : QWidget(parent)
        , m_writer(writer)
        , m_path(std::move(path))
    {
        KitIdentity::set(*this, u"skill-file-row-"_s + m_path, m_path);
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(8 + 13 + 8, 5, 8, 5);
        // The left margin is room for the icon that `paintEvent` draws by hand: 8 before it, 13
        // for it and 8 after, 29 in all. Change these together with the rectangle there.
        row->setSpacing(8);
        row->addWidget(new WriterPathText(m_path, this), 1);
        // Decided by the start of the path alone: "scripts/check.sh" gets the mark,
        // "docs/scripts/check.sh" does not.
        if (m_path.startsWith(u"scripts/"_s))
            row->addWidget(new RunsCode(this));
        if (m_path != kWriterSkillFile) {
            row->addSpacing(4);
            const QString target = m_path;
            m_remove = new KitIconButton({ .glyph = KitGlyph::x,
                                             .glyphSize = 11,
                                             .size = 18,
                                             .label = u"Remove "_s + m_path,
                                             .action = [this, target] { m_writer.removeFile(target); } },
                this);
            KitIdentity::setIdentifier(*m_remove, u"skill-file-remove-"_s + m_path);
            row->addWidget(m_remove);
        }
        // One height for every row, with or without its remove button.
        setFixedHeight(28);
    }

    [[nodiscard]] const QString &path() const { return m_path; }
    [[nodiscard]] KitIconButton *removeButton() const { return m_remove; }

    void setSelected(bool selected)
    {
        // `showOpen` calls this on each row every time, so rows that keep their state skip the
        // repaint.
        if (m_selected == selected)
            return;
        m_selected = selected;
        update();
    }
    [[nodiscard]] bool selected() const { return m_selected; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (m_selected)
            painter.fillPath(KitShape::roundedRect(QRectF(rect()), 8), WorkspaceTheme::selected());
        // No child widget holds the icon; it is centred here in the fixed row height, (28 - 13) /
        // 2 = 7.5 from the top.
        KitIcon::paint(
            painter, KitGlyph::file, QRectF(8, (height() - 13) / 2.0, 13, 13), 13, WorkspaceTheme::secondary());
    }

    void mousePressEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton) {
            m_writer.setOpen(m_path);
            event->accept();
            return;
        }
        // Other buttons go to the base class, which leaves the event unaccepted so that a parent
        // can have it.
        QWidget::mousePressEvent(event);
    }

private:
    SkillWriter &m_writer;
    QString m_path;
    // Stays null in the row of SKILL.md, which cannot be removed.
    KitIconButton *m_remove = nullptr;
    bool m_selected = false;
};

// `m_draft` starts as a copy of the draft in the props, so `m_props` has to stay declared before
// it. From then on edits go to `m_draft`, and the copy in the props keeps the starting state.
SkillWriter::SkillWriter(Props props, QWidget *parent)
    : QWidget(parent)
    , m_props(std::move(props))
    , m_draft(m_props.draft)
    , m_open(kWriterSkillFile)
{
    KitIdentity::setIdentifier(*this, u"skill-writer"_s);
    using namespace KitLayout;
    // The column scrolls when a short sheet or a long file list leaves it too little height.
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QWidget *column = makeColumn();
    // A fixed width, so the scroll bar coming and going never rewraps the hints under it.
    column->setFixedWidth(columnWidth);
    scroll->setWidget(column);
    KitScroll::showThrough(*scroll);
    scroll->setFixedWidth(columnWidth + 10);
    Row({ Aligned { scroll, {}, 0 }, Aligned { makeEditorPane(), {}, 1 } }, 8).attachTo(this);
    // These three use widgets that `makeColumn` and `makeEditorPane` create, so they come after
    // both. None of them calls `tell()`.
    rebuildRows();
    showOpen();
    refreshFields();
}

QWidget *SkillWriter::makeColumn()
{
    // Made without a parent: the constructor hands it to the scroll area, which then owns it.
    auto *column = new QWidget;
    // The field is bound by two functions, one reading the draft and one writing through `edit()`,
    // so each keystroke also updates the front matter, the name's error and the host.
    m_name
        = new KitField({ .label = u"Name"_s,
                           .text = { [this] { return m_draft.name; },
                               [this](const QString &name) { edit([&](SkillDraft &draft) { draft.name = name; }); } },
                           .placeholder = u"house-style"_s,
                           .mono = true,
                           .hint = SkillDraft::nameHint(),
                           .disabled = m_props.nameLocked },
            column);
    KitIdentity::setIdentifier(*m_name, u"skill-name"_s);

    m_description = new KitTextArea(
        { .label = u"When to use it"_s,
            .text = { [this] { return m_draft.description; },
                [this](const QString &text) { edit([&](SkillDraft &draft) { draft.description = text; }); } },
            .hint = u"The agent reads this to decide when the skill applies."_s,
            .minHeight = 74 },
        column);
    KitIdentity::setIdentifier(*m_description, u"skill-description"_s);

    QLabel *files = KitText::label(u"Files"_s, WorkspaceFont::font(12.5, QFont::Medium), &WorkspaceTheme::ink, column);
    // `rebuildRows` finds this widget again as the layout's parent and gives it the file rows as
    // children.
    auto *rows = new QWidget(column);
    m_rows = new QVBoxLayout(rows);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(2);

    // The text typed here is kept in `m_newFile`, outside the draft, so the host hears nothing
    // until `addFile` accepts it. Submitting the field and pressing the button do the same.
    m_newFileField
        = new KitField({ .text = { [this] { return m_newFile; }, [this](const QString &text) { m_newFile = text; } },
                           .placeholder = u"Like scripts/check.sh"_s,
                           .mono = true,
                           .onSubmit = [this] { addFile(); } },
            column);
    KitIdentity::setIdentifier(*m_newFileField, u"skill-new-file"_s);
    m_addFile = new KitButton({ .title = u"Add file"_s,
                                  .glyph = KitGlyph::plus,
                                  .style = KitButton::Style::outline,
                                  .size = KitButton::Size::sm,
                                  .action = [this] { addFile(); } },
        column);
    KitIdentity::setIdentifier(*m_addFile, u"skill-add-file"_s);
    QLabel *scripts = KitText::label(u"Files in scripts/ run as code on the agent’s machine."_s,
        WorkspaceFont::font(11.5), &WorkspaceTheme::text3, column);
    scripts->setWordWrap(true);

    using namespace KitLayout;
    Column({ m_name, m_description,
               Column({ files, rows,
                          Row({ Aligned { m_newFileField, {}, 1 }, Aligned { m_addFile, Qt::AlignVCenter } }, 6),
                          scripts },
                   6),
               Stretch {} },
        12)
        .attachTo(column);
    return column;
}

// Both editors sit in the same column, each with the stretch, and `showOpen` hides one of them, so
// the visible one takes the whole height.
QWidget *SkillWriter::makeEditorPane()
{
    auto *pane = new WriterPane(this);
    KitIdentity::setIdentifier(*pane, u"skill-editor"_s);
    m_openTitle = KitText::label(QString(), WorkspaceFont::font(12), &WorkspaceTheme::secondary, pane);
    m_openTitle->setContentsMargins(10, 6, 10, 6);
    pane->strip = m_openTitle;
    m_frontmatter = KitText::label(QString(), WorkspaceFont::font(12), &WorkspaceTheme::label, pane);
    m_frontmatter->setContentsMargins(10, 8, 10, 0);
    m_frontmatter->setTextInteractionFlags(Qt::TextSelectableByMouse);
    KitIdentity::setIdentifier(*m_frontmatter, u"skill-frontmatter"_s);

    m_body = new QPlainTextEdit(pane);
    writerEditorLook(*m_body);
    KitIdentity::set(*m_body, u"skill-body"_s, u"SKILL.md"_s);
    connect(m_body, &QPlainTextEdit::textChanged, this, [this] {
        // `textChanged` also fires when `showOpen` loads text, which is not an edit by the person.
        if (!m_writing)
            edit([&](SkillDraft &draft) { draft.body = m_body->toPlainText(); });
    });
    m_fileText = new QPlainTextEdit(pane);
    writerEditorLook(*m_fileText);
    KitIdentity::setIdentifier(*m_fileText, u"skill-file-text"_s);
    connect(m_fileText, &QPlainTextEdit::textChanged, this, [this] {
        // With SKILL.md open this editor is hidden and must not write, as the insert below would
        // make a file entry named SKILL.md beside the body.
        if (m_writing || m_open == kWriterSkillFile)
            return;
        edit([&](SkillDraft &draft) { draft.files.insert(m_open, m_fileText->toPlainText()); });
    });

    using namespace KitLayout;
    // The margin of one keeps the children off the outline that the pane paints at its edge.
    Column({ m_openTitle, m_frontmatter, Aligned { m_body, {}, 1 }, Aligned { m_fileText, {}, 1 } }, 0,
        QMargins(1, 1, 1, 1))
        .attachTo(pane);
    return pane;
}

// All checks run on the trimmed text, and that is what comes back: " scripts/check.sh " gives
// "scripts/check.sh". Being static and free of widgets, it can be asked about any draft.
std::optional<QString> SkillWriter::addablePath(const QString &typed, const SkillDraft &draft)
{
    const QString path = writerTrimmed(typed);
    if (path.isEmpty() || path == kWriterSkillFile || draft.files.contains(path))
        return std::nullopt;
    if (path.contains(u'\\'))
        return std::nullopt;
    // Trimming cleared the ends only, so a tab inside the path, or a line break anywhere, is
    // caught here.
    for (const QChar c : path) {
        if (c.category() == QChar::Other_Control)
            return std::nullopt;
    }
    // Splitting keeps empty parts: a leading slash, a doubled one or a trailing one shows up.
    for (const QString &part : path.split(u'/')) {
        // "scripts//a" splits into "scripts", "" and "a", and the empty part refuses it; "/a" and
        // "a/" fail the same way.
        if (part.isEmpty() || part == u"."_s || part == u".."_s)
            return std::nullopt;
    }
    return path;
}

void SkillWriter::setOpen(const QString &path)
{
    const QString next = path == kWriterSkillFile || m_draft.files.contains(path) ? path : kWriterSkillFile;
    // Pressing the row that is already open must not reload the file editor, since that would lose
    // the cursor and the undo steps.
    if (next == m_open)
        return;
    m_open = next;
    showOpen();
}

void SkillWriter::setNewFile(const QString &text)
{
    m_newFile = text;
    // The field shows `m_newFile` through its getter, so a value set from outside needs this
    // refresh.
    m_newFileField->refresh();
}

void SkillWriter::addFile()
{
    const std::optional<QString> path = addablePath(m_newFile, m_draft);
    if (!path)
        return;
    // Goes in before the rows are rebuilt, because they are made from the draft's file names.
    m_draft.files.insert(*path, QString());
    m_newFile.clear();
    m_newFileField->refresh();
    rebuildRows();
    // The rebuild just marked the row that was open before; `showOpen` moves the mark to the new
    // file and loads its empty text.
    m_open = *path;
    showOpen();
    tell();
}

void SkillWriter::removeFile(const QString &path)
{
    // SKILL.md always stays, and an unknown path returns before anything is rebuilt or told.
    if (path == kWriterSkillFile || !m_draft.files.contains(path))
        return;
    m_draft.files.remove(path);
    rebuildRows();
    if (m_open == path)
        m_open = kWriterSkillFile;
    showOpen();
    tell();
}

// The change runs on a copy, so a change that alters nothing can be noticed and neither refreshes
// nor tells. Rows and editors are not rebuilt here: adding or removing files belongs to `addFile`
// and `removeFile`.
void SkillWriter::edit(const std::function<void(SkillDraft &)> &change)
{
    SkillDraft next = m_draft;
    change(next);
    if (next == m_draft)
        return;
    m_draft = std::move(next);
    refreshFields();
    tell();
}

QStringList SkillWriter::rowPaths() const
{
    QStringList paths;
    for (const FileRow *row : m_rowWidgets)
        paths.append(row->path());
    return paths;
}

QWidget *SkillWriter::row(const QString &path) const
{
    for (FileRow *row : m_rowWidgets) {
        if (row->path() == path)
            return row;
    }
    // Null when no file of that path has a row.
    return nullptr;
}

void SkillWriter::rebuildRows()
{
    // Rows change only when a file is added or removed, a handful at a time.
    for (FileRow *row : std::as_const(m_rowWidgets))
        delete row;
    // Deleting a widget also takes it out of its layout, but this list would keep the dead
    // pointers.
    m_rowWidgets.clear();
    QStringList paths { kWriterSkillFile };
    paths.append(m_draft.files.keys());
    for (const QString &path : std::as_const(paths)) {
        auto *row = new FileRow(*this, path, m_rows->parentWidget());
        row->setSelected(path == m_open);
        m_rows->addWidget(row);
        // A child added to a parent that is already visible starts hidden, so it is shown here at
        // once.
        row->show();
        m_rowWidgets.append(row);
    }
}

void SkillWriter::showOpen()
{
    for (FileRow *row : std::as_const(m_rowWidgets))
        row->setSelected(row->path() == m_open);
    m_openTitle->setText(m_open);
    const bool skillFile = m_open == kWriterSkillFile;
    m_frontmatter->setVisible(skillFile);
    m_body->setVisible(skillFile);
    m_fileText->setVisible(!skillFile);
    // Keeps the `textChanged` handlers quiet while text is loaded. The editor may give text back
    // altered, with "\r\n" read as "\n" for example, and merely opening a file would then count as
    // an edit.
    m_writing = true;
    if (skillFile) {
        // The body editor serves SKILL.md alone and keeps its text while hidden. Loading only on a
        // difference saves its cursor and undo steps when the person comes back from another file.
        if (m_body->toPlainText() != m_draft.body)
            m_body->setPlainText(m_draft.body);
    } else {
        // One editor serves all the other files, so it is loaded each time. This also clears the
        // undo steps, so undo cannot bring one file's text into another.
        m_fileText->setPlainText(m_draft.files.value(m_open));
        m_fileText->setAccessibleName(m_open);
    }
    m_writing = false;
}

void SkillWriter::refreshFields()
{
    m_frontmatter->setText(m_draft.frontmatter());
    // An empty name shows no error, so a new skill does not open with a complaint.
    std::optional<QString> error = m_draft.name.isEmpty() ? std::nullopt : m_draft.nameProblem();
    // Props are set again only when the error appears, goes or changes, not on each keystroke; the
    // copy keeps all the field's other props.
    if (m_name->props().error != error) {
        KitField::Props name = m_name->props();
        name.error = std::move(error);
        m_name->setProps(std::move(name));
    }
}

void SkillWriter::tell()
{
    // The callback is optional, and calling an empty `std::function` would throw.
    if (m_props.changed)
        m_props.changed();
}

} // namespace quenby
