#include "PairingOutcome.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby {

std::optional<QString> PairingOutcome::device() const
{
    if (kind == Case::paired || kind == Case::offerAdopt)
        return payload;
    return std::nullopt;
}

std::optional<QString> PairingOutcome::code() const
{
    if (kind == Case::failed)
        return payload;
    return std::nullopt;
}

QString PairingOutcome::description() const
{
    switch (kind) {
    case Case::paired:
        return u"paired("_s + payload + u')';
    case Case::offerAdopt:
        return u"offerAdopt("_s + payload + u')';
    case Case::failed:
        return u"failed("_s + payload + u')';
    case Case::askToConnect:
        return u"askToConnect"_s;
    case Case::askToReplace:
        return u"askToReplace"_s;
    }
    return {};
}

} // namespace quenby
