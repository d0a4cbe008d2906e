#pragma once

namespace quenby {

// One callable made of several lambdas, for `std::visit` over a closed set of cases.
template<typename... Fs> struct Overloaded : Fs...
{
    using Fs::operator()...;
};
// Spelled out: aggregate deduction from a braced list is not in every compiler the project
// builds with.
template<typename... Fs> Overloaded(Fs...) -> Overloaded<Fs...>;

} // namespace quenby
