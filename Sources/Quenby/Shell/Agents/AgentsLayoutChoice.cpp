/*
 * Turns the layout into its stored word and back; both directions must agree on the word for
 * cards.
 */
#include "AgentsLayoutChoice.h"

#include "Support/DefaultsStore.h"
#include "Support/JSONValue.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby::AgentsLayoutChoice {

LibraryViews::Layout read(const DefaultsStore *defaults)
{
    if (!defaults)
        return LibraryViews::Layout::list;
    return defaults->string(key.toString()) == u"cards"_s ? LibraryViews::Layout::cards : LibraryViews::Layout::list;
}

void write(DefaultsStore *defaults, LibraryViews::Layout layout)
{
    // Without a store the choice is dropped, and the next read gives the list.
    if (!defaults)
        return;
    defaults->set(key.toString(), JSONValue(layout == LibraryViews::Layout::cards ? u"cards"_s : u"list"_s));
}

} // namespace quenby::AgentsLayoutChoice
