/*
 * Edits a provider and model choice for the OpenCode runtime: a provider button with a searchable
 * menu, a model field and a box for the provider's key. Until a usable provider list is there, a
 * plain model field stands in. The provider comes from the menu or is inferred from the model
 * text, and choosing one starts a load in RuntimeModelLists, whose signals lead back to refresh.
 * One open-list value governs both menus, so opening one closes the other. Saving a key is a
 * coroutine that may finish after the picker has gone.
 */
#include "Shell/Profiles/OpenCodeModelPicker.h"

#include "Credentials/ConnectSave.h"
#include "Desktop/UrlOpener.h"
#include "Shell/Kit/KitAnchoredLayer.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/Renders/KitCheck.h"
#include "Shell/Kit/KitField.h"
#include "Shell/Kit/KitGlyph.h"
#include "Shell/Kit/KitIcon.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitLayout.h"
#include "Shell/Kit/KitPopover.h"
#include "Shell/Kit/KitRule.h"
#include "Shell/Kit/KitScroll.h"
#include "Shell/Kit/KitShape.h"
#include "Shell/Kit/KitText.h"
#include "Shell/Kit/KitWrapText.h"
#include "Shell/Models/PlatformModel.h"
#include "Shell/Models/RuntimeModelLists.h"
#include "Shell/Profiles/ModelComboField.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QAbstractButton>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

// Built on the first call and kept, so both model fields are given the same runtime id.
const QString &pickerRuntime()
{
    static const QString id = u"opencode"_s;
    return id;
}

QColor pickerColor(WorkspaceTheme::Token token)
{
    return WorkspaceTheme::color(token);
}

// Sets the accessible name along with the words, so what is read out follows each change of the
// text.
void pickerSay(KitWrapText *words, const QString &text, const QFont &font, WorkspaceTheme::Token color)
{
    words->setProps({ .runs = { { text, font } }, .color = color });
    words->setAccessibleName(text);
}

// A link in the accent colour, without chrome.
class PickerLink final : public QAbstractButton
{
public:
    PickerLink(const QString &text, QWidget *parent)
        : QAbstractButton(parent)
    {
        setText(text);
        setCursor(Qt::PointingHandCursor);
        setFont(WorkspaceFont::font(12));
    }

    [[nodiscard]] QSize sizeHint() const override
    {
        const QFontMetricsF metrics(font());
        // Rounds up and adds 2, so fractional text widths do not cut the last letter.
        return { int(std::ceil(metrics.horizontalAdvance(text()))) + 2, int(std::ceil(metrics.height())) };
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setFont(font());
        painter.setPen(pickerColor(WorkspaceTheme::Token::accent));
        painter.drawText(rect(), Qt::AlignVCenter | Qt::AlignLeft, text());
    }
};

// The key box's frame: the surface under a dashed outline.
class PickerKeyFrame final : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The inset of 0.5 keeps the one-wide dashed line, which is centred on its path, inside
        // the widget.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.fillPath(KitShape::roundedRect(box, 12), pickerColor(WorkspaceTheme::Token::surface));
        QPen dashed(pickerColor(WorkspaceTheme::Token::line), 1);
        dashed.setDashPattern({ 4, 3 });
        painter.setPen(dashed);
        painter.drawPath(KitShape::roundedRect(box, 11.5));
    }
};

} // namespace

// The provider button: the chosen provider's name, or "Provider", and a chevron; ringed while
// its menu is open.
class OpenCodeModelPicker::ProviderButton final : public QAbstractButton
{
public:
    // Keeps its own pointer to the picker, because the constructor of the picker moves the button
    // under another parent. Painting reads the picker's state directly, so whoever changes the
    // provider or the open list has to call update on the button.
    explicit ProviderButton(OpenCodeModelPicker *picker)
        : QAbstractButton(picker)
        , m_picker(picker)
    {
        KitIdentity::setIdentifier(*this, u"opencode-provider"_s);
        // The visible button is 190 by 36. The extra 4 gives 2 on each side for the ring drawn
        // while the menu is open.
        setFixedSize(190 + 4, 36 + 4);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(2, 2, -2, -2);
        const bool open = m_picker->m_openList == ModelPickerList::List::provider;
        painter.fillPath(KitShape::roundedRect(box, 10), pickerColor(WorkspaceTheme::Token::surface));
        KitShape::strokeInside(painter, box, 10,
            pickerColor(open ? WorkspaceTheme::Token::outline : WorkspaceTheme::Token::lineStrong));
        if (open) {
            painter.setPen(QPen(pickerColor(WorkspaceTheme::Token::accentRing), 3));
            painter.setBrush(Qt::NoBrush);
            // The ring's path lies 0.5 outside the button and its pen of 3 reaches another 1.5,
            // which is 2 in all and just fills the margin.
            painter.drawPath(KitShape::roundedRect(box.adjusted(-0.5, -0.5, 0.5, 0.5), 11.5));
        }
        const std::optional<ModelProvider> chosen = m_picker->chosen();
        const QFont font = WorkspaceFont::font(13.5, chosen ? QFont::Medium : QFont::Normal);
        // Leaves 11 on the left and 25 on the right for the chevron: 10 of inset, 11 of glyph and
        // 4 of gap. Of 190 that leaves 190 - 11 - 25 = 154 for the name before it is elided.
        const QRectF words = box.adjusted(11, 0, -10 - 11 - 4, 0);
        painter.setFont(font);
        painter.setPen(pickerColor(chosen ? WorkspaceTheme::Token::ink : WorkspaceTheme::Token::text3));
        painter.drawText(words, Qt::AlignVCenter | Qt::AlignLeft,
            QFontMetricsF(font).elidedText(chosen ? chosen->name : u"Provider"_s, Qt::ElideRight, words.width()));
        KitIcon::paint(painter, KitGlyph::chevronDown, QRectF(box.right() - 10 - 11, box.center().y() - 5.5, 11, 11), 11,
            pickerColor(WorkspaceTheme::Token::secondary));
    }

private:
    OpenCodeModelPicker *m_picker;
};

// One provider of the menu: its name, "KEY SAVED" when the account has its key, its model
// count, and for one agents cannot use, why.
class OpenCodeModelPicker::ProviderRow final : public QAbstractButton
{
public:
    // Holds its own copy of the provider, so the row can still paint after the shared list has
    // been replaced. A disabled button emits no click, which keeps an unsupported provider from
    // being picked with the mouse.
    ProviderRow(ModelProvider provider, bool current, QWidget *parent)
        : QAbstractButton(parent)
        , m_provider(std::move(provider))
        , m_current(current)
    {
        KitIdentity::set(*this, u"opencode-provider-"_s + m_provider.id, m_provider.name);
        setEnabled(m_provider.supported);
        // Keeps the keyboard in the search field when a row is clicked.
        setFocusPolicy(Qt::NoFocus);
        // Makes Qt repaint the row when the pointer enters or leaves, which paintEvent needs
        // because it asks underMouse.
        setAttribute(Qt::WA_Hover);
    }

    [[nodiscard]] const ModelProvider &provider() const { return m_provider; }

    [[nodiscard]] QSize sizeHint() const override
    {
        qreal height = QFontMetricsF(WorkspaceFont::font(13, QFont::Medium)).height() + 12;
        if (!m_provider.supported && m_provider.reason)
            height += 2 + QFontMetricsF(WorkspaceFont::font(11.5)).height();
        return { 300, int(std::ceil(height)) };
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = rect();
        // The current provider stays highlighted; the others light up under the pointer, unless
        // they are disabled.
        if (m_current || (underMouse() && isEnabled()))
            painter.fillPath(KitShape::roundedRect(box, 8), pickerColor(WorkspaceTheme::Token::hover));
        const QRectF inner = box.adjusted(8, 6, -8, -6);
        const QFont nameFont = WorkspaceFont::font(13, QFont::Medium);
        const qreal line = QFontMetricsF(nameFont).height();
        const QRectF first(inner.left(), inner.top(), inner.width(), line);
        // The first line is laid out from its right end, and this edge moves left as things are
        // placed. If the line is 300 wide, a count of 60 and a tag of 70 leave 300 - 66 - 76 = 158
        // for the name, which is drawn last and elided to fit.
        qreal right = first.right();
        const QFont countFont = WorkspaceFont::font(11);
        const QString count = ModelProviders::countWords(m_provider.models);
        const qreal countWidth = QFontMetricsF(countFont).horizontalAdvance(count);
        painter.setFont(countFont);
        painter.setPen(pickerColor(WorkspaceTheme::Token::text3));
        painter.drawText(QRectF(right - countWidth, first.top(), countWidth + 1, line), Qt::AlignVCenter, count);
        right -= countWidth + 6;
        if (m_provider.hasKey) {
            const QFont tagFont = WorkspaceFont::tracked(WorkspaceFont::mono(9.5, QFont::Medium), 0.6);
            const QString tag = u"KEY SAVED"_s;
            const qreal tagWidth = QFontMetricsF(tagFont).horizontalAdvance(tag);
            painter.setFont(tagFont);
            painter.setPen(pickerColor(WorkspaceTheme::Token::ok));
            painter.drawText(QRectF(right - tagWidth, first.top(), tagWidth + 1, line), Qt::AlignVCenter, tag);
            right -= tagWidth + 6;
        }
        painter.setFont(nameFont);
        painter.setPen(pickerColor(m_provider.supported ? WorkspaceTheme::Token::ink : WorkspaceTheme::Token::text3));
        painter.drawText(QRectF(first.left(), first.top(), right - first.left(), line), Qt::AlignVCenter,
            QFontMetricsF(nameFont).elidedText(m_provider.name, Qt::ElideRight, right - first.left()));
        // A provider that is unsupported without a stated reason gets one greyed line, as sizeHint
        // expects.
        if (!m_provider.supported && m_provider.reason) {
            const QFont reasonFont = WorkspaceFont::font(11.5);
            painter.setFont(reasonFont);
            painter.setPen(pickerColor(WorkspaceTheme::Token::text3));
            const QRectF second(inner.left(), first.bottom() + 2, inner.width(), QFontMetricsF(reasonFont).height());
            painter.drawText(second, Qt::AlignVCenter,
                QFontMetricsF(reasonFont).elidedText(*m_provider.reason, Qt::ElideRight, second.width()));
        }
    }

private:
    ModelProvider m_provider;
    bool m_current = false;
};

// Returns a changeable reference to one value for the whole process. A picker reads it once while
// it is being constructed, so setting it later does not affect an existing picker.
std::optional<QString> &OpenCodeModelPicker::renderProvider()
{
    static std::optional<QString> provider;
    return provider;
}

// Makes new pickers start with the provider list open. It wins over the model field's own setting
// for starting open, since the constructor asks for this one first.
bool &OpenCodeModelPicker::renderChoosing()
{
    static bool choosing = false;
    return choosing;
}

// Builds both forms, the fallback field and the full row, and leaves it to refresh to show one of
// them. The callbacks read m_props when they run, so properties set later reach them without
// rebuilding the fields. The last refresh needs all the widgets and the remembered provider list.
OpenCodeModelPicker::OpenCodeModelPicker(Props props, QWidget *parent)
    : QWidget(parent)
    , m_props(std::move(props))
    , m_provider(renderProvider())
{
    KitIdentity::setIdentifier(*this, u"opencode-model"_s);
    if (renderChoosing())
        m_openList.open(ModelPickerList::List::provider);
    else if (ModelComboField::renderOpen())
        m_openList.open(ModelPickerList::List::model);
    // Remembered before the fields exist, so a field that writes back the same text does not count
    // as a change.
    m_seenText = m_props.text.value();

    // Every write of the value, typed or picked, may name another provider.
    const KitBinding<QString> text { [this] { return m_props.text.value(); },
        [this](const QString &value) {
            // The value is written before the inference, because inferProvider reads it back
            // through the binding. Writing the same text again infers nothing, so a provider
            // picked by hand is left alone.
            m_props.text.write(value);
            if (value != m_seenText) {
                m_seenText = value;
                inferProvider();
            }
        } };
    m_fallback = new ModelComboField({ .placeholder = m_props.placeholder,
                                         .text = text,
                                         .runtime = pickerRuntime(),
                                         .runtimeName = m_props.runtimeName,
                                         .platform = m_props.platform,
                                         .commit = [this] { if (m_props.commit) m_props.commit(); },
                                         .lists = m_props.lists },
        this);

    m_full = new QWidget(this);
    m_providerButton = new ProviderButton(this);
    // The button's constructor takes the picker, so it is made as its child and then moved into
    // the full form, where it is hidden and shown with the rest.
    m_providerButton->setParent(m_full);
    connect(m_providerButton, &QAbstractButton::clicked, this, &OpenCodeModelPicker::pressProvider);
    // Made with the list key it starts with: a later change of key closes the list.
    m_combo = new ModelComboField({ .text = text,
                                      .runtime = pickerRuntime(),
                                      .runtimeName = m_props.runtimeName,
                                      .platform = m_props.platform,
                                      .listKey = listKey(),
                                      .open = KitBinding<bool> { [this] { return m_openList == ModelPickerList::List::model; },
                                          [this](const bool &open) { writeModelOpen(open); } },
                                      .commit = [this] { if (m_props.commit) m_props.commit(); },
                                      .lists = m_props.lists },
        m_full);
    auto *pickerRow = new QWidget(m_full);
    {
        using namespace KitLayout;
        Row({ Aligned { m_providerButton, Qt::AlignVCenter }, Aligned { m_combo, Qt::AlignVCenter }, Stretch {} }, 8)
            .attachTo(pickerRow);
    }

    m_details = new QWidget(m_full);
    // The check holds no state of its own: it reads m_showAll, and a click goes through
    // setShowAll, which also loads the matching list.
    m_showAllCheck = new KitCheck({ .isOn = { [this] { return m_showAll; }, [this](const bool &on) { setShowAll(on); } } }, m_details);
    KitIdentity::setIdentifier(*m_showAllCheck, u"opencode-show-all"_s);
    m_showAllCheck->setToolTip(u"Only models that can use tools are listed unless this is on; agents need tools to work."_s);
    m_loading = new KitWrapText({}, m_details);
    {
        using namespace KitLayout;
        Row({ Aligned { m_showAllCheck, Qt::AlignVCenter }, Aligned { m_loading, Qt::AlignVCenter }, Stretch {} }, 12)
            .attachTo(m_details);
    }

    m_keyWordsLine = new KitWrapText({}, m_full);
    KitIdentity::setIdentifier(*m_keyWordsLine, u"opencode-key-saved"_s);
    m_keyBox = new PickerKeyFrame(m_full);
    KitIdentity::setIdentifier(*m_keyBox, u"opencode-key"_s);
    m_keyBox->setMaximumWidth(520);
    m_keyAsk = new KitWrapText({}, m_keyBox);
    m_keyName = new KitWrapText({}, m_keyBox);
    m_keyLink = new PickerLink(u"Get a key \u2197"_s, m_keyBox);
    KitIdentity::setIdentifier(*m_keyLink, u"opencode-key-link"_s);
    connect(m_keyLink, &QAbstractButton::clicked, this, [this] {
        // Looks the provider up at the moment of the click, since the one link serves whichever
        // provider is chosen then.
        const std::optional<ModelProvider> provider = chosen();
        if (!provider || !provider->doc || !m_props.platform || !m_props.platform->services().opener)
            return;
        // Only web addresses: the platform's link may be anything.
        const QString scheme = provider->doc->scheme();
        if (scheme == u"https"_s || scheme == u"http"_s)
            m_props.platform->services().opener->open(*provider->doc);
    });
    m_keyField = new KitField({ .text = { [this] { return m_key; },
                                    [this](const QString &value) {
                                        // Runs on every keystroke, so the button becomes available
                                        // as soon as the key is more than blanks.
                                        m_key = value;
                                        refreshKeyRow();
                                    } },
                                  .secure = true,
                                  .onSubmit = [this] { saveKey(); } },
        m_keyBox);
    m_keyField->setFixedWidth(300 + 8);
    KitIdentity::setIdentifier(*m_keyField, u"opencode-key-field"_s);
    // The button and Return in the field share saveKey, which makes its own checks because Return
    // is not held back by a disabled button.
    m_keyButton = new KitButton({ .title = u"Add credential"_s, .style = KitButton::Style::ink, .size = KitButton::Size::sm,
                                    .action = [this] { saveKey(); } },
        m_keyBox);
    KitIdentity::setIdentifier(*m_keyButton, u"opencode-key-save"_s);
    auto *note = new KitWrapText({}, m_keyBox);
    pickerSay(note, u"Kept in Credentials, never shown again. Agents from this profile use it."_s, WorkspaceFont::font(11.5),
        WorkspaceTheme::Token::text3);
    m_keyFailureLine = new KitWrapText({}, m_keyBox);
    KitIdentity::setIdentifier(*m_keyFailureLine, u"opencode-key-failure"_s);
    {
        using namespace KitLayout;
        Box { .orientation = Qt::Vertical,
            .items = { Row({ Aligned { m_keyAsk, Qt::AlignVCenter }, Aligned { m_keyName, Qt::AlignVCenter },
                               Aligned { m_keyLink, Qt::AlignVCenter }, Stretch {} },
                           8),
                Row({ Aligned { m_keyField, Qt::AlignVCenter }, Aligned { m_keyButton, Qt::AlignVCenter }, Stretch {} }, 8),
                note, m_keyFailureLine },
            .spacing = 6,
            .margins = { 10, 10, 10, 10 } }
            .attachTo(m_keyBox);
        Column({ pickerRow, m_details, m_keyWordsLine, Aligned { m_keyBox, Qt::AlignLeft } }, 8).attachTo(m_full);
        Column({ m_fallback, m_full }).attachTo(this);
    }

    RuntimeModelLists &shared = lists();
    connect(&shared, &RuntimeModelLists::providersChanged, this, [this] {
        // Infers again only when the list really differs. Someone may have picked a new provider
        // while the text still names a model of the old one; inferring on a repeated signal would
        // switch the choice back.
        if (providerList() != m_seenProviders) {
            m_seenProviders = providerList();
            inferProvider();
        }
        refresh();
    });
    connect(&shared, &RuntimeModelLists::loadingProviderChanged, this, &OpenCodeModelPicker::refresh);
    // The starting point for the comparison above, taken before the first refresh.
    m_seenProviders = providerList();
    refresh();
}

// Removes a menu that is still open. applyMenu clears the pointer when it closes the menu, and
// deleting null does nothing.
OpenCodeModelPicker::~OpenCodeModelPicker()
{
    delete m_layer;
}

QAbstractButton *OpenCodeModelPicker::providerButton() const
{
    return m_providerButton;
}

// Lists handed in through the properties take the place of the shared ones, and everything in the
// picker goes through here to reach them.
RuntimeModelLists &OpenCodeModelPicker::lists() const
{
    return m_props.lists ? *m_props.lists : RuntimeModelLists::shared();
}

// Keeps the chosen provider, the open list and the show-all state; only what the owner passes in
// is replaced.
void OpenCodeModelPicker::setProps(Props props)
{
    m_props = std::move(props);
    refresh();
}

std::optional<ModelProviders> OpenCodeModelPicker::providerList() const
{
    return lists().providerList();
}

// Empty when no provider is set, when the list has not arrived, or when the lookup finds nothing.
// m_provider can hold an id in all these cases, so code that needs the name, counts or key details
// asks here instead.
std::optional<ModelProvider> OpenCodeModelPicker::chosen() const
{
    const std::optional<ModelProviders> providers = providerList();
    if (!m_provider || !providers)
        return std::nullopt;
    return providers->provider(*m_provider);
}

// Built from the id alone, so there is a key before the provider list arrives. It includes the
// show-all state, which keeps the short and the full model list of one provider apart.
std::optional<QString> OpenCodeModelPicker::listKey() const
{
    if (!m_provider)
        return std::nullopt;
    return RuntimeModelLists::providerKey(*m_provider, m_showAll);
}

// Decides between the two forms. refresh, the key row and the menu all ask this, so they agree on
// which form is in use.
bool OpenCodeModelPicker::fullForm() const
{
    const std::optional<ModelProviders> providers = providerList();
    return providers && providers->usable();
}

ModelComboField *OpenCodeModelPicker::modelField() const
{
    return fullForm() ? m_combo : m_fallback;
}

// Follows the model text to its provider. Text that names no provider, or one that is not in the
// list, leaves the present choice alone, so half-typed text does not clear it. The same provider
// again returns early and starts no load.
void OpenCodeModelPicker::inferProvider()
{
    const std::optional<QString> id = ModelProviders::providerOf(m_props.text.value());
    if (!id)
        return;
    const std::optional<ModelProviders> providers = providerList();
    if (!providers || !providers->provider(*id))
        return;
    if (m_provider == id)
        return;
    m_provider = id;
    readProvider();
    refresh();
}

// Every change of the open list after construction passes through here. The new state is stored
// first, because the menu, the ring on the button, the key row and the model field all read it
// back. The early return ends the round trip when the field's refresh writes the same state again.
void OpenCodeModelPicker::setOpenList(ModelPickerList list)
{
    if (m_openList == list)
        return;
    m_openList = list;
    applyMenu();
    m_providerButton->update();
    refreshKeyRow();
    // The combo field's menu follows the open state it reads from here.
    m_combo->refresh();
}

// A second press closes the menu again, since the list is toggled.
void OpenCodeModelPicker::pressProvider()
{
    ModelPickerList next = m_openList;
    next.toggle(ModelPickerList::List::provider);
    // Cleared before the menu opens, because applyMenu copies this text into the new search field.
    m_search.clear();
    setOpenList(next);
    if (m_searchField)
        m_searchField->clear();
}

// Picking the provider that is already chosen just closes the menu. Another one also drops what
// belonged to the old choice: show-all, the saved message and the failure.
void OpenCodeModelPicker::pickProvider(const ModelProvider &provider)
{
    if (!provider.supported)
        return;
    if (m_provider != provider.id) {
        m_provider = provider.id;
        m_showAll = false;
        m_keyWords.reset();
        m_keyFailure.reset();
        // Comes after the reset of m_showAll, which it passes on to the load.
        readProvider();
    }
    setOpenList(ModelPickerList());
    refresh();
}

// The model field reports its menu's state here. A report of closed counts only while the model
// list is the open one. When the provider button is pressed with the model list open, the state is
// already provider by the time the field may report its own closing, and that must not close the
// new menu.
void OpenCodeModelPicker::writeModelOpen(bool open)
{
    if (open) {
        setOpenList(ModelPickerList(ModelPickerList::List::model));
    } else if (m_openList == ModelPickerList::List::model) {
        setOpenList(ModelPickerList());
    }
}

void OpenCodeModelPicker::tapOutside()
{
    setOpenList(ModelPickerList());
}

// setText does not emit textEdited, so the rows are filled by hand. With the menu closed only the
// text is stored and fillMenu returns at once.
void OpenCodeModelPicker::setSearch(const QString &search)
{
    m_search = search;
    if (m_searchField && m_searchField->text() != search)
        m_searchField->setText(search);
    fillMenu();
}

// The flag is part of the list key, so the load asks for the other list and refresh then hands the
// model field the new key.
void OpenCodeModelPicker::setShowAll(bool all)
{
    if (m_showAll == all)
        return;
    m_showAll = all;
    readProvider();
    refresh();
}

// Starts a load for the present provider and show-all state, and does nothing without a provider.
// A QCoro task runs from the moment it is called and goes on when its handle is dropped; the
// outcome arrives through the signals connected in the constructor.
void OpenCodeModelPicker::readProvider()
{
    if (!m_provider)
        return;
    QCoro::Task<void> reading = lists().loadProvider(*m_provider, m_showAll, m_props.platform);
    Q_UNUSED(reading);
}

// Loading waits until the picker is shown. The inference runs again because the text may have
// changed while it was hidden, and applyMenu runs because a menu asked for in the constructor
// could not appear before the widget was visible.
void OpenCodeModelPicker::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    QCoro::Task<void> reading = lists().loadProviders(m_props.platform, false);
    Q_UNUSED(reading);
    inferProvider();
    readProvider();
    applyMenu();
}

// Brings both forms in line with the properties, the provider list and the chosen provider. It
// starts no load, so the list signals can call it freely.
void OpenCodeModelPicker::refresh()
{
    const bool full = fullForm();
    m_fallback->setVisible(!full);
    m_full->setVisible(full);
    // Takes the field's present properties and replaces just these three, so its text binding and
    // commit callback stay as they were made.
    m_fallback->setProps([this] {
        ModelComboField::Props props = m_fallback->props();
        props.placeholder = m_props.placeholder;
        props.runtimeName = m_props.runtimeName;
        props.platform = m_props.platform;
        return props;
    }());
    const std::optional<ModelProvider> provider = chosen();
    ModelComboField::Props combo = m_combo->props();
    // Without a provider the field has no list to offer, so the placeholder explains the full form
    // to type.
    combo.placeholder = provider ? m_props.placeholder : u"Model, or type provider/model"_s;
    combo.listKey = listKey();
    combo.runtimeName = m_props.runtimeName;
    combo.platform = m_props.platform;
    m_combo->setProps(std::move(combo));
    m_providerButton->setAccessibleName(u"Provider: "_s + (provider ? provider->name : u"none"_s));
    m_providerButton->update();

    m_details->setVisible(provider.has_value());
    if (provider) {
        // Shown only when the short list really leaves something out: with 12 tool models of 40 it
        // offers all 40, with 40 of 40 it is hidden.
        m_showAllCheck->setVisible(provider->toolModels < provider->models);
        // Carries the present isOn binding over, since setProps replaces the whole set.
        m_showAllCheck->setProps({ .label = u"Show all "_s + QString::number(provider->models) + u" models"_s,
            .isOn = m_showAllCheck->props().isOn });
        const std::optional<QString> key = listKey();
        // Looks for this exact key, so a load for another provider, or for the other show-all
        // state, does not show here.
        const bool loading = key && lists().loadingProvider().contains(*key);
        m_loading->setVisible(loading);
        if (loading)
            pickerSay(m_loading, u"Loading "_s + provider->name + u"\u2019s models\u2026"_s, WorkspaceFont::font(11.5),
                WorkspaceTheme::Token::text3);
    }
    refreshKeyRow();
    // Fills an open menu from the new list, or removes it when the full form is no longer in use.
    applyMenu();
}

// Shows one of two things, or neither: the saved message, or the box that asks for a key. Both
// need a chosen provider, the full form and an open-list state that leaves room for the row. It is
// separate from refresh because typing in the key field calls it on every keystroke.
void OpenCodeModelPicker::refreshKeyRow()
{
    const std::optional<ModelProvider> provider = chosen();
    const bool rowShown = provider && m_openList.showsKeyRow() && fullForm();
    m_keyWordsLine->setVisible(rowShown && m_keyWords.has_value());
    if (m_keyWords)
        pickerSay(m_keyWordsLine, *m_keyWords, WorkspaceFont::font(12), WorkspaceTheme::Token::secondary);
    const std::optional<QString> ask = provider ? ModelProviders::keyAsk(*provider) : std::nullopt;
    const std::optional<ConnectKeyOption> option = provider ? ModelProviders::keyOption(*provider) : std::nullopt;
    // The saved message takes the place of the box. The box also needs both the question and a key
    // option, since its lines and the save depend on them.
    const bool box = rowShown && !m_keyWords && ask && option;
    m_keyBox->setVisible(box);
    if (!box)
        return;
    pickerSay(m_keyAsk, *ask, WorkspaceFont::font(12.5, QFont::Medium), WorkspaceTheme::Token::ink);
    pickerSay(m_keyName, option->keyName(), WorkspaceFont::font(11), WorkspaceTheme::Token::text3);
    m_keyLink->setVisible(provider->doc.has_value());
    KitField::Props field = m_keyField->props();
    const QString placeholder = u"Your "_s + provider->name + u" key"_s;
    // The field is set up again only when its placeholder differs, because this runs while someone
    // types into that same field.
    if (field.placeholder != placeholder) {
        field.placeholder = placeholder;
        m_keyField->setProps(std::move(field));
    }
    KitButton::Props button = m_keyButton->props();
    const QString title = m_savingKey ? u"Saving\u2026"_s : u"Add credential"_s;
    // The title changes when a save starts or ends, so most keystrokes leave the button's
    // properties alone.
    if (button.title != title) {
        button.title = title;
        m_keyButton->setProps(std::move(button));
    }
    // Blanks do not count as a key, in line with the trimming in saveKey.
    m_keyButton->setEnabled(!m_savingKey && !m_key.trimmed().isEmpty());
    m_keyFailureLine->setVisible(m_keyFailure.has_value());
    if (m_keyFailure)
        pickerSay(m_keyFailureLine, *m_keyFailure, WorkspaceFont::font(12), WorkspaceTheme::Token::bad);
}

// Repeats the conditions of the button for the sake of Return in the field. While a save is
// running, a second one is turned away here.
void OpenCodeModelPicker::saveKey()
{
    const std::optional<ModelProvider> provider = chosen();
    const std::optional<ConnectKeyOption> option = provider ? ModelProviders::keyOption(*provider) : std::nullopt;
    const QString value = m_key.trimmed();
    if (!option || value.isEmpty() || m_savingKey || !m_props.platform)
        return;
    QCoro::Task<void> saving = runSave(*option, *provider, value);
    Q_UNUSED(saving);
}

// Takes its arguments by value, because the caller's variables are gone once the coroutine has
// suspended. Up to the first co_await it runs like a plain call; after that the picker, the
// platform model or the lists may have been destroyed.
QCoro::Task<void> OpenCodeModelPicker::runSave(ConnectKeyOption option, ModelProvider provider, QString value)
{
    PlatformModel *platform = m_props.platform;
    std::optional<CloudHTTPClient> client;
    try {
        // Comes before any change of state, so when this throws, the typed key stays in the field
        // and no message appears.
        client = platform->client();
    } catch (...) {
        // No platform or nobody signed in: nothing changes.
        co_return;
    }
    // The typed key is dropped from the picker as soon as the save begins; value carries the
    // trimmed copy. After a failure the field is therefore empty and the key has to be entered
    // again.
    m_key.clear();
    m_keyField->refresh();
    // Set before the first suspension, so neither the button nor Return can start another save
    // meanwhile.
    m_savingKey = true;
    m_keyFailure.reset();
    refreshKeyRow();
    QStringList keys;
    for (const CloudKey &key : platform->keys())
        keys.append(key.name);
    const PlatformCredential entry = ConnectSave::entry(option, false, platform->credentials(), keys);
    // These three become null when their object is destroyed, so each is tested after a suspension
    // before it is used. From here on the picker's members are reached through self.
    QPointer<OpenCodeModelPicker> self(this);
    QPointer<PlatformModel> model(platform);
    QPointer<RuntimeModelLists> shared(&lists());
    try {
        co_await ConnectSave::run(*client, entry, value.toUtf8(), nullptr, false);
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        if (!self)
            co_return;
        // Stores the message and lifts the saving state together, so the box returns with the
        // reason and accepts another try.
        self->m_keyFailure = PlatformModel::sentence(failure);
        self->m_savingKey = false;
        self->refreshKeyRow();
        co_return;
    }
    if (self) {
        // The message appears once the key is stored, without waiting for the two reloads below.
        // The saving state stays on until they are done.
        self->m_keyWords = provider.name + u" key saved. Agents from this profile use it."_s;
        self->refreshKeyRow();
    }
    // Goes on without the picker, since the model and the lists can have other users. The account
    // is refreshed first, and the provider list is then read with the refreshed model.
    if (model)
        co_await model->refresh();
    if (shared && model)
        co_await shared->loadProviders(model.data(), true);
    if (!self)
        co_return;
    self->m_savingKey = false;
    self->refresh();
}

// Makes the menu match the open state and may be called at any time. There are three cases: not
// wanted, so an existing menu is removed; wanted and present, so its rows are refilled; wanted and
// missing, so it is built.
void OpenCodeModelPicker::applyMenu()
{
    const bool wanted = m_openList == ModelPickerList::List::provider && isVisible() && fullForm();
    if (!wanted) {
        if (m_layer) {
            m_layer->hide();
            // Deferred, because closing can start inside the menu's own dismiss callback.
            m_layer->deleteLater();
            m_layer = nullptr;
            // These point into the layer that is going away. Clearing them is how setSearch,
            // pressProvider and fillMenu can tell that the menu is closed.
            m_searchField = nullptr;
            m_menuRows = nullptr;
            m_noMatch = nullptr;
            m_providerRows.clear();
        }
        return;
    }
    if (m_layer) {
        fillMenu();
        return;
    }
    auto *content = new QWidget;
    content->setFixedWidth(340);
    auto *searchLine = new QWidget(content);
    auto *glass = new KitIcon({ .glyph = KitGlyph::search, .size = 12 }, searchLine);
    KitText::follow(*glass, QPalette::WindowText, &WorkspaceTheme::text3);
    m_searchField = new QLineEdit(searchLine);
    m_searchField->setFrame(false);
    m_searchField->setFont(WorkspaceFont::font(13));
    KitText::follow(*m_searchField, QPalette::Text, &WorkspaceTheme::ink);
    KitText::follow(*m_searchField, QPalette::PlaceholderText, &WorkspaceTheme::text3);
    KitText::follow(*m_searchField, QPalette::Base, [] { return QColor(Qt::transparent); });
    KitIdentity::setIdentifier(*m_searchField, u"opencode-provider-search"_s);
    const std::optional<ModelProviders> providers = providerList();
    m_searchField->setPlaceholderText(u"Search "_s + QString::number(providers ? providers->providers().size() : 0)
        + u" providers"_s);
    // Restores the search text, so a menu built with m_search already set shows the words its rows
    // are filtered by.
    m_searchField->setText(m_search);
    connect(m_searchField, &QLineEdit::textEdited, this, [this](const QString &text) {
        m_search = text;
        fillMenu();
    });
    {
        using namespace KitLayout;
        Box { .orientation = Qt::Horizontal,
            .items = { Aligned { glass, Qt::AlignVCenter }, Aligned { m_searchField, Qt::AlignVCenter, 1 } },
            .spacing = 6,
            .margins = { 10, 8, 10, 8 } }
            .attachTo(searchLine);
    }
    auto *scroll = new QScrollArea(content);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *rows = new QWidget;
    m_menuRows = new QVBoxLayout(rows);
    m_menuRows->setContentsMargins(4, 4, 4, 4);
    m_menuRows->setSpacing(0);
    auto *noMatchBox = new QWidget(rows);
    m_noMatch = new KitWrapText({}, noMatchBox);
    pickerSay(m_noMatch, u"No provider matches"_s, WorkspaceFont::font(12), WorkspaceTheme::Token::text3);
    {
        using namespace KitLayout;
        Box { .orientation = Qt::Horizontal, .items = { m_noMatch }, .margins = { 10, 10, 10, 10 } }.attachTo(noMatchBox);
    }
    // The message and the stretch stay at the end of the layout; fillMenu inserts the rows at
    // positions counted from 0, above them.
    m_menuRows->addWidget(noMatchBox);
    m_menuRows->addStretch(1);
    scroll->setWidget(rows);
    KitScroll::showThrough(*scroll);
    scroll->setMaximumHeight(300);
    // fillMenu finds the scroll area by this name to set its height, so the two strings must stay
    // the same.
    scroll->setObjectName(u"opencode-provider-scroll"_s);
    auto *footer = new QWidget(content);
    auto *footerWords = new KitWrapText({}, footer);
    pickerSay(footerWords, u"From OpenCode\u2019s catalogue"_s, WorkspaceFont::font(11), WorkspaceTheme::Token::text3);
    {
        using namespace KitLayout;
        Box { .orientation = Qt::Horizontal, .items = { footerWords }, .margins = { 10, 6, 10, 6 } }.attachTo(footer);
    }
    {
        using namespace KitLayout;
        Column({ searchLine, new KitRule({ .dashed = true }, content), scroll, new KitRule({ .dashed = true }, content), footer })
            .attachTo(content);
    }
    auto *card = new KitPopover({}, content);
    KitIdentity::setIdentifier(*card, u"opencode-provider-menu"_s);
    m_layer = new KitAnchoredLayer(*m_providerButton, card, { .dismiss = [this] { tapOutside(); } });
    // The layer has to exist by now, because fillMenu reaches the card through it and asks it to
    // lay itself out.
    fillMenu();
    // Typing filters the list at once, without a click into the field.
    m_searchField->setFocus();
}

// Replaces all rows with the providers that match the search and fits the menu to them. It does
// nothing while the menu is closed. A missing provider list is treated as an empty one, which
// shows the message.
void OpenCodeModelPicker::fillMenu()
{
    if (!m_menuRows)
        return;
    for (QAbstractButton *row : std::as_const(m_providerRows)) {
        m_menuRows->removeWidget(row);
        // Hidden at once so the old rows do not show beside the new ones, and deleted later in
        // case one of them is still handling an event.
        row->hide();
        row->deleteLater();
    }
    m_providerRows.clear();
    const std::optional<ModelProviders> providers = providerList();
    const QList<ModelProvider> shown = providers ? providers->matching(m_search) : QList<ModelProvider>();
    int index = 0;
    for (const ModelProvider &provider : shown) {
        auto *row = new ProviderRow(provider, m_provider == provider.id, m_menuRows->parentWidget());
        connect(row, &QAbstractButton::clicked, this, [this, provider] {
            // Picking closes the menu and so removes this very row. The queued call waits until
            // the click has been dealt with, and it carries its own copy of the provider because
            // the loop's list is gone by then.
            QMetaObject::invokeMethod(this, [this, provider] { pickProvider(provider); }, Qt::QueuedConnection);
        });
        m_menuRows->insertWidget(index++, row);
        row->show();
        m_providerRows.append(row);
    }
    m_noMatch->parentWidget()->setVisible(shown.isEmpty());
    m_noMatch->setVisible(shown.isEmpty());
    if (auto *scroll = m_layer->card()->findChild<QScrollArea *>(u"opencode-provider-scroll"_s)) {
        const int content = m_menuRows->sizeHint().height();
        // The menu is as tall as its rows up to 300, then it scrolls. With rows of 28 and margins
        // of 4 + 4, ten rows need 288 and fit; eleven need 316 and are held at 300.
        scroll->setFixedHeight(std::min(content, 300));
    }
    // The card's height may have changed with the number of rows, so the layer has to place it
    // again.
    m_layer->relayout();
}

} // namespace quenby
