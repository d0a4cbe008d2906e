#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

namespace quenby {

// Common base of every failure the model library raises, so a view or the command line
// can show any of them the same way: a stable snake_case code and one sentence for people.
class Failure : public std::exception
{
public:
    ~Failure() override = default;

    [[nodiscard]] virtual QString code() const = 0;
    [[nodiscard]] virtual QString userText() const = 0;

    const char *what() const noexcept override;

    // The sentence to show or log for anything thrown: a failure's own sentence, else the
    // exception's text as the system gave it.
    [[nodiscard]] static QString sentenceOf(const std::exception &error);

private:
    mutable QByteArray m_what;
};

// The operation was stopped by its owner before it finished.
class CancelledError final : public Failure
{
public:
    [[nodiscard]] QString code() const override;
    [[nodiscard]] QString userText() const override;
};

} // namespace quenby
