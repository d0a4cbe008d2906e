/*
 * Opens the shared credential value sheet in its replaceValue form, adding no behaviour.
 */
#include "Shell/Credentials/ReplaceValueSheet.h"

#include <utility>

namespace quenby {

ReplaceValueSheet::ReplaceValueSheet(Props props, QWidget *parent)
    : CredentialValueSheet(Form::replaceValue, std::move(props), parent)
{ }

} // namespace quenby
