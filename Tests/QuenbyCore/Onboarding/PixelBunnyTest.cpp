/*
 * Pins the pose names, the pixel grids and the two palettes to literal values. Each grid is turned
 * into text by spelled, so that a failed comparison shows the drawing row by row instead of a list
 * of numbers.
 */
#include "Onboarding/PixelBunny.h"

#include <QList>
#include <QString>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using PixelBunny::Pose;

namespace {

// A pose's rows written as text, one digit per pixel, rows joined by "/".
QString spelled(Pose pose)
{
    QStringList rows;
    for (const PixelBunny::Row &row : PixelBunny::rows(pose)) {
        QString text;
        // A pixel code must stay below 10, or it would take two digits and shift the rest of its
        // row in the text.
        for (const quint8 code : row)
            text += QString::number(code);
        rows.append(text);
    }
    return rows.join(u'/');
}

} // namespace

TEST(PixelBunnyTest, PosesHaveTheirNamesAsRawValuesInOrder)
{
    const QStringList names { u"sit"_s, u"hop"_s, u"air"_s, u"stepA"_s, u"stepB"_s };
    ASSERT_EQ(PixelBunny::allPoses.size(), size_t(5));
    for (size_t index = 0; index < PixelBunny::allPoses.size(); ++index) {
        const Pose pose = PixelBunny::allPoses[index];
        SCOPED_TRACE(names[qsizetype(index)].toStdString());
        EXPECT_EQ(PixelBunny::rawValue(pose), names[qsizetype(index)]);
        EXPECT_EQ(PixelBunny::poseFromRaw(names[qsizetype(index)]), pose);
    }
    // A name is matched whole and by exact case: the shared prefix "step" and a trailing space
    // both give no pose.
    for (const QString &other : { u""_s, u"Sit"_s, u"stepa"_s, u"step"_s, u"sit "_s })
        EXPECT_EQ(PixelBunny::poseFromRaw(other), std::nullopt) << other.toStdString();
}

TEST(PixelBunnyTest, EveryPoseIsDrawnFromItsGrid)
{
    // All poses share these five rows and differ only below them. Hop and air add two rows and so
    // are seven high; the other three are eight high.
    const QString head = u"00010010/00010010/00111110/01111110/01121100/"_s;
    const QList<std::pair<Pose, QString>> rows {
        { Pose::sit, head + u"11331000/00331000/01001000"_s },
        { Pose::hop, head + u"11331100/01100100"_s },
        { Pose::air, head + u"01331000/00010010"_s },
        { Pose::stepA, head + u"11331000/00331000/10000100"_s },
        { Pose::stepB, head + u"11331000/00331000/00110000"_s },
    };
    for (const auto &[pose, expected] : rows) {
        SCOPED_TRACE(PixelBunny::rawValue(pose).toString().toStdString());
        EXPECT_EQ(spelled(pose), expected);
    }
}

TEST(PixelBunnyTest, PalettesHoldTheirColours)
{
    // The outer parentheses keep the macro from splitting the braced values at their commas.
    EXPECT_EQ(PixelBunny::night, (PixelBunny::Palette { 0xC8F56E, 0x0E2B1D, 0x2FB8A0, 0x0E2B1D, 0xC8F578 }));
    EXPECT_EQ(PixelBunny::day, (PixelBunny::Palette { 0x0E2B1D, 0xB6F062, 0x2FB8A0, 0xF7FCE9, 0x2FB8A0 }));
    EXPECT_NE(PixelBunny::night, PixelBunny::day);
    PixelBunny::Palette changed = PixelBunny::night;
    // Changing one field is enough to make two palettes unequal.
    changed.dust = 0xC8F579;
    EXPECT_NE(changed, PixelBunny::night);
}
