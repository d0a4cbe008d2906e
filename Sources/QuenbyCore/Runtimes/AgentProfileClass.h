#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>
#include <cstddef>
#include <optional>

class QJsonValue;

namespace quenby {

struct AgentAdapter;

// What one path inside a runtime's settings folder is, as far as carrying a setup to another
// place goes: the person's portable setup, or something that must stay (conversations,
// shell history, the runtime's own configuration file, caches, databases, sign-in files).
// The import into a runtime's home and the setup scan both sort paths by it.
class AgentProfileClass
{
public:
    enum Case { setup, conversation, history, projection, never };

    AgentProfileClass(Case value) noexcept
        : m_value(value)
    { }

    static const std::array<AgentProfileClass, 5> allCases;

    // Exact match of the raw text; any other text gives none.
    [[nodiscard]] static std::optional<AgentProfileClass> fromRaw(const QString &raw);

    [[nodiscard]] Case value() const noexcept { return m_value; }
    [[nodiscard]] QString raw() const;

    // Written as its raw text; reading takes exactly the raw texts and throws
    // DecodingError for anything else.
    [[nodiscard]] QJsonValue encode() const;
    [[nodiscard]] static AgentProfileClass decode(const QJsonValue &value);

    // The class of `path`, relative to the runtime's settings folder with "/" between
    // components, by the runtime's catalogue entry and the catalogue's `sharedNever`. Letter
    // case does not count. A path that could leave the folder ("..", ".", a leading "/", a
    // backslash) is `never`.
    [[nodiscard]] static AgentProfileClass classify(
        QStringView path, const AgentAdapter &adapter, const QStringList &sharedNever);

    // The class of a path that begins with the settings folder's own name (such as
    // ".claude/agents/x.md"): the bare name is `setup`, a path under it is classified on the
    // rest, and any other path is `never`. The name is compared exactly. The form without
    // `sharedNever` takes it from the shared catalogue.
    [[nodiscard]] static AgentProfileClass profile(
        QStringView path, const AgentAdapter &adapter, const QStringList &sharedNever);
    [[nodiscard]] static AgentProfileClass profile(QStringView path, const AgentAdapter &adapter);

    // Whether `pattern` matches the whole of `path`. The pattern is lower-cased, the path is
    // taken as given; "*" is any run within one component, a component "**" any run of
    // components, and a pattern ending in "/**" also matches the folder itself. Each pattern
    // is compiled once per process.
    [[nodiscard]] static bool matches(QStringView path, const QString &pattern);

    // The 32 build, dependency and cache names that are never part of a setup, lower-cased.
    [[nodiscard]] static const QStringList &excluded();

    friend bool operator==(const AgentProfileClass &, const AgentProfileClass &) = default;

private:
    Case m_value;
};

[[nodiscard]] size_t qHash(const AgentProfileClass &value, size_t seed = 0) noexcept;

} // namespace quenby
