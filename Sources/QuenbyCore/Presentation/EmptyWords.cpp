/*
 * Supplies the fixed wording for each empty page or panel, one factory function per place. The
 * functions keep no state and build a new value on each call. Only the thisMac overload taking a
 * status varies its result, by starting from the plain thisMac words and swapping the message.
 */
#include "EmptyWords.h"

#include "Agentd/ThisMac.h"
#include "Agentd/ThisMacStatus.h"
#include "Presentation/AgentWebWords.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby {

EmptyWords EmptyWords::profiles()
{
    return EmptyWords {
        .title = u"No profiles yet"_s,
        .message = u"A profile is a setup you reuse for agents: its runtime, instructions, skills and connections."_s,
        .primary = u"New profile"_s,
        .second = u"Profiles others share will be in Explore, soon."_s,
    };
}

EmptyWords EmptyWords::teams()
{
    // The two literals of the message join into one string before the suffix applies, so the space
    // ending the first piece is what separates the sentences.
    return EmptyWords {
        .title = u"No teams yet"_s,
        .message = u"A team is profiles that work together, with lines saying who can give whom tasks. "
                   u"Start one here, or save one from a board."_s,
        .primary = u"New team"_s,
        .second = u"Teams others share will be in Explore, soon."_s,
    };
}

EmptyWords EmptyWords::credentials()
{
    return EmptyWords {
        .title = u"No credentials yet"_s,
        .message = u"A credential is a key or sign-in your agents use."_s,
        .primary = u"Add credential"_s,
        .second = u"Values never show here, in saved versions or in logs."_s,
    };
}

EmptyWords EmptyWords::boards()
{
    return EmptyWords {
        .title = u"No boards yet"_s,
        .message = u"A board is where agents work side by side. Put the ones that work together on the same board."_s,
        .primary = u"New board"_s,
        .second = u"Your agents stay in Agents either way."_s,
    };
}

EmptyWords EmptyWords::agents()
{
    return EmptyWords {
        .title = u"No agents yet"_s,
        .message = u"An agent is a copy of one of your profiles, working on something. "
                   u"Start one, then find it here and on its board."_s,
        .primary = u"New agent"_s,
        .second = u"Or open a board and add one there."_s,
    };
}

EmptyWords EmptyWords::endedAgents()
{
    // The 30 days are spelled out in this sentence and do not follow
    // PlatformWords::endedRetentionDays, so a change to that constant has to be made here as well.
    return EmptyWords {
        .title = u"No ended agents"_s,
        .message = u"An agent you end stays here with its files for 30 days, so you can start it again."_s,
        .primary = u"Show live agents"_s,
        .second = std::nullopt,
    };
}

EmptyWords EmptyWords::files()
{
    // The two absent parts are expressed differently: a null primary compares equal to an empty
    // string, while a missing second line is not equal to one that holds an empty string. Keep
    // nullopt here so comparisons with other words hold.
    return EmptyWords {
        .title = u"No files yet"_s,
        .message = u"Files the agent makes or changes show here."_s,
        .primary = QString(),
        .second = std::nullopt,
    };
}

EmptyWords EmptyWords::web()
{
    // The sentence comes from AgentWebWords, so its wording is changed there and not here.
    return EmptyWords {
        .title = u"Nothing to show yet"_s,
        .message = AgentWebWords::empty.toString(),
        .primary = QString(),
        .second = std::nullopt,
    };
}

EmptyWords EmptyWords::webAsleep()
{
    // The message has to carry the ways to wake the agent itself, because this place has no button
    // and no second line.
    return EmptyWords {
        .title = u"Asleep"_s,
        .message = u"Message it or open its terminal to wake it, then reload, or enter a port."_s,
        .primary = QString(),
        .second = std::nullopt,
    };
}

EmptyWords EmptyWords::thisMac()
{
    return EmptyWords {
        .title = u"This Computer isn’t set up yet"_s,
        .message = u"Set it up to run agents here, each in its own sandbox, in folders you choose."_s,
        .primary = u"Set up This Computer"_s,
        .second = u"Cloud agents work without it."_s,
    };
}

EmptyWords EmptyWords::thisMac(const ThisMacStatus &status)
{
    // Title, button and second line stay those of the plain version whatever the status says; only
    // the message can change.
    EmptyWords words = thisMac();
    // The comparison is on the exact text of the introduction, so any other headline, even one
    // differing by a single character, replaces the message.
    if (status.headline != ThisMac::introduction)
        words.message = status.headline;
    return words;
}

EmptyWords EmptyWords::skills()
{
    return EmptyWords {
        .title = u"No skills yet"_s,
        .message = u"A skill is instructions and files an agent reads when a task calls for them."_s,
        .primary = u"Explore skills"_s,
        .second = u"Or add your own."_s,
    };
}

EmptyWords EmptyWords::connections()
{
    return EmptyWords {
        .title = u"No connections yet"_s,
        .message = u"A connection gives agents tools for another service, like Linear or a database."_s,
        .primary = u"Explore connections"_s,
        .second = u"Or add your own."_s,
    };
}

} // namespace quenby
