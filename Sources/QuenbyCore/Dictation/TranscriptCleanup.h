#pragma once

#include "Dictation/WritingFormat.h"

#include <QString>

namespace quenby {

// Pure text rules that tidy a dictated transcript: hesitation sounds go (never inside quoted
// or literal text), a spoken list becomes a written one, and a transcript is written in a
// chosen format. Beside them, the test of whether a corrector's rewrite may stand in for what
// was dictated. Nothing here fails: what the rules do not recognise comes back unchanged.
//
// The patterns are ICU regular expressions, matched over UTF-16; lengths and the first or
// last character of a text count characters as a person sees them.
namespace TranscriptCleanup {

// The transcript without "um", "uh" and "erm"; a transcript of nothing else stays as said.
[[nodiscard]] QString removeHesitations(QString text);
// A spoken list ("first ..., second ...", "groceries: milk, eggs and bread") written as a
// plain list under its title; the text unchanged when it holds none.
[[nodiscard]] QString formatSpokenList(QString text);
[[nodiscard]] QString format(QString text, WritingFormat as);

// Whether `candidate` is a faithful edit of `original`: no chatter, the same quoted text,
// numbers, addresses, negations and names, about the same words in about the same order, and
// list markers changed only when `allowStructure`. Fails closed.
[[nodiscard]] bool accepted(QString candidate, QString original, bool allowStructure);

} // namespace TranscriptCleanup

} // namespace quenby
