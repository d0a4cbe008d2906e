#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <cstddef>
#include <optional>

namespace quenby {

// The texts of one step of the guided tour.
struct GuidedTourCopy
{
    QString title;
    QString body;

    friend bool operator==(const GuidedTourCopy &, const GuidedTourCopy &) = default;
};

// One step of the guided tour of the workspace window: the first four are cards, the rest put a
// spotlight on a part of the window with a callout beside it.
class GuidedTourStep
{
public:
    enum Case {
        welcome,
        theme,
        dictation,
        connect,
        sidebar,
        profiles,
        newAgent,
        agent,
        teamsBoards,
        skillsConnections,
        thisMac,
        feedback,
        corner,
    };

    // Every step, in tour order.
    [[nodiscard]] static const std::array<GuidedTourStep, 13> &allCases();
    // Exactly a case's name; any other text gives none.
    [[nodiscard]] static std::optional<GuidedTourStep> fromRawValue(QStringView raw);

    constexpr GuidedTourStep(Case value) // NOLINT(google-explicit-constructor): a case is a step
        : m_case(value)
    { }

    [[nodiscard]] constexpr Case value() const { return m_case; }
    // The case's name.
    [[nodiscard]] QString rawValue() const;

    // Shown as a spotlight with a callout rather than as a card.
    [[nodiscard]] bool isSpotlight() const;
    // The callout lines up with the top of the hole instead of its middle.
    [[nodiscard]] bool calloutFromTop() const { return m_case == profiles; }

    [[nodiscard]] GuidedTourCopy copy() const;

    friend constexpr bool operator==(GuidedTourStep, GuidedTourStep) = default;

private:
    Case m_case;
};

[[nodiscard]] size_t qHash(GuidedTourStep step, size_t seed = 0);

} // namespace quenby
