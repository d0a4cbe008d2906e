#pragma once

namespace quenby {

// The keys a terminal encodes itself, by their function; text keys go as characters.
enum class TerminalKey {
    enter,
    tab,
    backspace,
    escape,
    up,
    down,
    left,
    right,
    insert,
    del,
    home,
    end,
    pageUp,
    pageDown,
    keypadEnter,
    function1, // function1 + n - 1 is Fn, up to F12
    function2,
    function3,
    function4,
    function5,
    function6,
    function7,
    function8,
    function9,
    function10,
    function11,
    function12,
};

} // namespace quenby
