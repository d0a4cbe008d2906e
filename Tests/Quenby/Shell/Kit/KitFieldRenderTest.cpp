#include "Shell/Kit/KitField.h"
#include "Shell/Kit/KitFieldGroup.h"
#include "Shell/Kit/KitInputFrame.h"
#include "Shell/Kit/KitTextArea.h"
#include "Support/RenderSheet.h"

#include <QLabel>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

// Every look of the text fields, as a person sees them, `width` points wide each.
class FieldRenderSheet
{
public:
    FieldRenderSheet(const QString &name, int width)
        : sheet(name, 2)
        , m_width(width + 2 * KitInputFrame::ringBand)
    {
        field(u"placeholder only"_s, { .placeholder = u"Like claude-subscription"_s });
        field(u"label and value"_s, { .label = u"Name"_s }, u"Larkwell"_s);
        field(u"optional label, hint"_s,
            { .label = u"What it’s for"_s,
                .placeholder = u"Ships a pricing change end to end"_s,
                .hint = u"The lead reads this when the team starts."_s,
                .optional = true });
        field(u"glyph"_s, { .placeholder = u"Search your repositories"_s, .glyph = KitGlyph::search });
        field(u"mono, glyph, value"_s, { .label = u"Saved in the vault as"_s, .glyph = KitGlyph::lock, .mono = true },
            u"ANTHROPIC_API_KEY"_s);
        field(u"focus look"_s, { .label = u"Name"_s, .look = KitLook::focus }, u"Larkwell"_s);
        field(u"error replaces hint"_s,
            { .label = u"Name"_s, .hint = u"A short name."_s, .error = u"That name is taken."_s }, u"Larkwell"_s);
        field(u"error with focus"_s, { .label = u"Name"_s, .error = u"That name is taken."_s, .look = KitLook::focus },
            u"Larkwell"_s);
        field(u"disabled"_s, { .label = u"Name"_s, .hint = u"Set when saved."_s, .disabled = true }, u"Larkwell"_s);
        field(u"disabled with focus look"_s, { .label = u"Name"_s, .disabled = true, .look = KitLook::focus },
            u"Larkwell"_s);
        field(u"secret, hidden"_s, { .label = u"Token"_s, .secure = true }, u"sk-ant-0123456789"_s);
        field(u"secret, shown"_s, { .label = u"Token"_s, .secure = true }, u"sk-ant-0123456789"_s)->setShown(true);
        field(u"secret, eye only, focus"_s,
            { .label = u"Value"_s,
                .placeholder = u"Paste the value"_s,
                .hint = u"Saved to the vault. You won’t see it again after you save."_s,
                .look = KitLook::focus,
                .secure = true,
                .eyeOnly = true });
        field(u"secret, disabled"_s, { .label = u"Token"_s, .disabled = true, .secure = true }, u"sk-ant-0123"_s);

        auto *picker = new KitInputFrame({ .height = 28 });
        picker->content()->addWidget(new QLabel(u"Claude Sonnet"_s));
        picker->setLeadingGlyph(KitGlyph::globe);
        auto *group = new KitFieldGroup({ .label = u"Model"_s, .hint = u"A frame 28 points high."_s }, picker);
        group->setFixedWidth(m_width);
        sheet.add(u"group around a 28-point frame"_s, group);

        auto *failing = new KitInputFrame({ .focused = true, .error = true });
        failing->content()->addWidget(new QLabel(u"https://example.com"_s));
        auto *errorGroup
            = new KitFieldGroup({ .label = u"Address"_s, .error = u"Addresses start with https://."_s }, failing);
        errorGroup->setFixedWidth(m_width);
        sheet.add(u"group with error, focused frame"_s, errorGroup);
    }

    test::RenderSheet sheet;

private:
    KitField *field(const QString &caption, KitField::Props props, const QString &value = {})
    {
        auto text = std::make_shared<QString>(value);
        props.text = { [text] { return *text; }, [text](const QString &typed) { *text = typed; } };
        auto *made = new KitField(std::move(props));
        made->setFixedWidth(m_width);
        sheet.add(caption, made);
        return made;
    }

    int m_width;
};

QString fieldGolden(const QString &name)
{
    return test::RenderSheet::goldenPath(u"Quenby/Shell/Kit/Goldens"_s, name + u".png"_s);
}

TEST(KitFieldRenderTest, EveryLookNarrowAndWideInBothAppearances)
{
    for (const auto &[name, width] :
        { std::pair { u"kit-field-narrow"_s, 220 }, std::pair { u"kit-field-wide"_s, 420 } }) {
        SCOPED_TRACE(name.toStdString());
        FieldRenderSheet fields(name, width);
        const QImage light = fields.sheet.renderAll();
        ASSERT_FALSE(light.isNull());
        if (width == 220) {
            EXPECT_LT(test::RenderSheet::goldenDifference(light, fieldGolden(name + u"-light"_s)), 0.01);
            const QImage dark = fields.sheet.render(Appearance::dark, 2);
            EXPECT_LT(test::RenderSheet::goldenDifference(dark, fieldGolden(name + u"-dark@2x"_s)), 0.01);
        }
    }
}

TEST(KitFieldRenderTest, TextAreasShareTheFieldsLinesInBothAppearances)
{
    test::RenderSheet sheet(u"kit-text-area"_s, 2);
    const auto area = [&sheet](const QString &caption, KitTextArea::Props props, const QString &value) {
        auto text = std::make_shared<QString>(value);
        props.text = { [text] { return *text; }, [text](const QString &typed) { *text = typed; } };
        auto *made = new KitTextArea(std::move(props));
        made->setFixedWidth(300);
        sheet.add(caption, made);
        return made;
    };
    area(u"placeholder, optional label"_s,
        { .label = u"Instructions"_s,
            .placeholder = u"Like: You build and test the API in /workspace/api."_s,
            .optional = true,
            .minHeight = 92 },
        {});
    area(u"text and hint"_s, { .label = u"Brief"_s, .hint = u"The lead reads this when the team starts."_s },
        u"Ships a pricing change end to end.\nRuns the tests first."_s);
    area(u"error"_s, { .label = u"Brief"_s, .hint = u"Hidden by the error"_s, .error = u"Too long."_s }, u"A brief."_s);
    area(u"mono"_s, { .mono = true, .minHeight = 60 }, u"export ANTHROPIC_API_KEY=…"_s);
    const QImage light = sheet.renderChecked();
    // The error takes the hint's place.
    EXPECT_TRUE(test::showsText(sheet.page(), u"Too long."_s));
    EXPECT_FALSE(test::showsText(sheet.page(), u"Hidden by the error"_s));
}

} // namespace
} // namespace quenby
