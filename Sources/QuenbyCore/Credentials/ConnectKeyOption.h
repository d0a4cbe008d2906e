#pragma once

#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

namespace quenby {

// One API-key choice of the connect sheet: the model provider, the title shown for it, the
// provider's page where a key is made, the name of the credential that stores the key and the
// environment variable through which the runtime reads it. An immutable value; its identity
// (`id`) is the provider alone, so two options of one provider are distinct values that share
// one identity in a list.
class ConnectKeyOption
{
public:
    ConnectKeyOption(QString provider, QString title, QUrl link, QString credentialName, QString keyName);

    // An option for a model provider the platform lists: the credential is named after the
    // title followed by " API key", and a missing key page becomes the home page of the public
    // model catalogue (catalogueHome()). The link is kept as the address parsed again from its
    // own absolute text, so it always holds a normalised absolute address.
    [[nodiscard]] static ConnectKeyOption provider(
        const QString &provider, const QString &title, const std::optional<QUrl> &link, const QString &key);

    // The public model catalogue's home page, the key page of a provider that names none.
    [[nodiscard]] static QUrl catalogueHome();

    // The fixed choices: OpenCode's own subscription key, and the keys of the two providers
    // whose runtimes sign in by themselves.
    [[nodiscard]] static const ConnectKeyOption &opencodeGo();
    [[nodiscard]] static const ConnectKeyOption &anthropic();
    [[nodiscard]] static const ConnectKeyOption &openAI();
    // The model providers OpenCode can use with a key, in the order they are offered.
    [[nodiscard]] static const QList<ConnectKeyOption> &providers();

    [[nodiscard]] const QString &id() const { return m_provider; }
    [[nodiscard]] const QString &provider() const { return m_provider; }
    [[nodiscard]] const QString &title() const { return m_title; }
    [[nodiscard]] const QUrl &link() const { return m_link; }
    [[nodiscard]] const QString &credentialName() const { return m_credentialName; }
    [[nodiscard]] const QString &keyName() const { return m_keyName; }

    friend bool operator==(const ConnectKeyOption &, const ConnectKeyOption &) = default;

private:
    QString m_provider;
    QString m_title;
    QUrl m_link;
    QString m_credentialName;
    QString m_keyName;
};

// Covers all five fields, like equality.
[[nodiscard]] size_t qHash(const ConnectKeyOption &option, size_t seed = 0);

} // namespace quenby
