#pragma once

#include "Cloud/CloudHTTPClient.h"
#include "Profiles/ModelProviders.h"
#include "Profiles/RuntimeModels.h"

#include <QString>

#include <QCoroTask>

#include <optional>

namespace quenby {

// The runtimes' model catalogues under "/v1/platform/models" and the model providers under
// "/v1/platform/models/providers".
//
// Not every platform deployment offers these lists: a refusal with the code "not_deployed" (a
// bare 404) or "Not Found" gives no list and raises nothing. Every other refusal, the send
// path's other failures and the JSON reader's DecodingError for an answer that is not JSON
// reach the caller unchanged. An answer that is JSON but holds no list gives no list.
namespace ModelEndpoints {

// Every character outside the ASCII letters, digits and "-", ".", "_", "~" as the
// percent-encoding of its UTF-8 bytes, so no text can add or change a query item.
[[nodiscard]] QString queryValue(const QString &text);

// "runtime=<runtime>", then "&refresh=1" when asked, then, only with a provider,
// "&provider=<provider>" and "&all=1" when asked; `all` sends nothing without a provider.
[[nodiscard]] QString modelsQuery(
    const QString &runtime, bool refresh, const std::optional<QString> &provider, bool all);

// The catalogue of a runtime, or with `provider` of one OpenCode model provider; `refresh`
// asks the platform to refresh it first, and `all` asks for a provider's models that cannot
// use tools too.
[[nodiscard]] QCoro::Task<std::optional<RuntimeModels>> runtimeModels(
    CloudHTTPClient client, QString runtime, bool refresh, std::optional<QString> provider, bool all);

// The model providers of a runtime, supported ones first.
[[nodiscard]] QCoro::Task<std::optional<ModelProviders>> modelProviders(CloudHTTPClient client, QString runtime);

} // namespace ModelEndpoints
} // namespace quenby
