/*
 * Keeps the open list in one value, so opening a list replaces whichever was open and two can't be
 * open at once.
 */
#include "ModelPickerList.h"

namespace quenby {

void ModelPickerList::toggle(List list)
{
    m_list = m_list == list ? List::none : list;
}

void ModelPickerList::open(List list)
{
    m_list = list;
}

void ModelPickerList::close()
{
    m_list = List::none;
}

} // namespace quenby
