/*
 * Passes five column entries, the first and last untitled, to the base row; just "Size" names an
 * alignment.
 */
#include "Shell/ThisMac/FolderHead.h"

namespace quenby {

using namespace Qt::Literals::StringLiterals;

FolderHead::FolderHead(QWidget *parent)
    : ThisMacHeadRow({ { {}, 15 }, { u"Folder"_s, std::nullopt }, { u"Agents"_s, 90 },
                         { u"Size"_s, 64, Qt::AlignRight }, { {}, 26 } },
        parent)
{ }

} // namespace quenby
