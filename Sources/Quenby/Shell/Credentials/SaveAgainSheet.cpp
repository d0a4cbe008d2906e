/*
 * Opens the shared credential value sheet in its saveAgain form, adding nothing.
 */
#include "Shell/Credentials/SaveAgainSheet.h"

#include <utility>

namespace quenby {

SaveAgainSheet::SaveAgainSheet(Props props, QWidget *parent)
    : CredentialValueSheet(Form::saveAgain, std::move(props), parent)
{ }

} // namespace quenby
