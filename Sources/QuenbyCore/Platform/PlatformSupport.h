#pragma once

#include "Cloud/CloudHTTPClient.h"
#include "Platform/PlatformRuntime.h"
#include "Profiles/NewProfileTemplate.h"

#include <QList>

#include <QCoroTask>

namespace quenby {

// Whether the service offers the agent platform: yes with the runtimes it offers, no, or
// cannot tell (the question itself failed).
class PlatformSupport
{
public:
    enum class Case { present, unknown, absent };

    struct WithTemplate;

    // Not known yet: nothing has been asked.
    PlatformSupport() = default;

    [[nodiscard]] static PlatformSupport present(QList<PlatformRuntime> runtimes);
    [[nodiscard]] static PlatformSupport unknown() { return PlatformSupport(Case::unknown, {}); }
    [[nodiscard]] static PlatformSupport absent() { return PlatformSupport(Case::absent, {}); }

    [[nodiscard]] Case value() const { return m_case; }
    // The runtimes offered; empty unless present.
    [[nodiscard]] const QList<PlatformRuntime> &runtimes() const { return m_runtimes; }
    // Agent pages are shown only when the platform is there.
    [[nodiscard]] bool shown() const { return m_case == Case::present; }

    // One question to the platform's runtime list. Never fails: a service that answers it has
    // no platform gives `absent`, any other failure `unknown`.
    [[nodiscard]] static QCoro::Task<PlatformSupport> probe(CloudHTTPClient client);
    // The same, with the platform's defaults for a new profile (none unless present).
    [[nodiscard]] static QCoro::Task<WithTemplate> probeWithTemplate(CloudHTTPClient client);

    friend bool operator==(const PlatformSupport &, const PlatformSupport &) = default;

private:
    PlatformSupport(Case value, QList<PlatformRuntime> runtimes)
        : m_case(value)
        , m_runtimes(std::move(runtimes))
    { }

    Case m_case = Case::unknown;
    QList<PlatformRuntime> m_runtimes;
};

struct PlatformSupport::WithTemplate
{
    PlatformSupport support;
    NewProfileTemplate newProfile;

    friend bool operator==(const WithTemplate &, const WithTemplate &) = default;
};

} // namespace quenby
