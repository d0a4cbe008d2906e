#pragma once

class QWidget;

namespace quenby {

class ConnectionItemPage;

// The main column of a connection's page: the failure banner, the registry's long
// description, the tools (with a tick per tool once the connection is saved), the hosts a
// package connection reaches with the save bar of unsaved edits, and the review warning. It
// keeps nothing itself: it reads the page's state and calls the page's edits and save.
namespace ConnectionMainColumn {

// Made anew by the page whenever what it shows changes.
[[nodiscard]] QWidget *build(ConnectionItemPage &page);

} // namespace ConnectionMainColumn
} // namespace quenby
