#pragma once

#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <utility>

namespace quenby::test {

// Runs `step` on the dialog of type D once it is open over `window`, from the event loop the
// awaited question runs: the test answers it as the person would.
template<typename D> void whenDialogOpen(QWidget &window, std::function<void(D &)> step)
{
    QTimer::singleShot(0, &window, [&window, step = std::move(step)] {
        D *dialog = window.findChild<D *>();
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(dialog->isVisible());
        step(*dialog);
    });
}

} // namespace quenby::test
