/*
 * Passes six column entries, the first and last untitled, to the base row and adds nothing else.
 */
#include "Shell/ThisMac/DeviceHead.h"

namespace quenby {

using namespace Qt::Literals::StringLiterals;

DeviceHead::DeviceHead(QWidget *parent)
    : ThisMacHeadRow({ { {}, 15 }, { u"Device"_s, std::nullopt }, { u"System"_s, 190 }, { u"Agents"_s, 90 },
                         { u"State"_s, 190 }, { {}, 26 } },
        parent)
{ }

} // namespace quenby
