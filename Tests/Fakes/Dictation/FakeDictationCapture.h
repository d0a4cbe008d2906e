#pragma once

#include "Dictation/DictationCapture.h"

#include <utility>

namespace quenby::test {

// A speech capture the test speaks through: it keeps the sink the owner gave it and counts
// the owner's requests.
class FakeDictationCapture final : public DictationCapture
{
public:
    int begins = 0;
    int finishes = 0;
    int aborts = 0;
    Sink sink;

    void begin(Sink given) override
    {
        ++begins;
        sink = std::move(given);
    }
    void finish() override { ++finishes; }
    void abort() override { ++aborts; }
};

} // namespace quenby::test
