#pragma once

#include "Pods/SFTP/SFTPError.h"
#include "Support/RunTask.h"

#include <QCoroTask>

#include <gtest/gtest.h>

namespace quenby::test {

// The SFTP failure a task ends with; a task that succeeds fails the test and gives status 0.
template<typename T> SFTPError sftpFailureOf(QCoro::Task<T> task)
{
    try {
        runTask(std::move(task));
    } catch (const SFTPError &error) {
        return error;
    }
    ADD_FAILURE() << "the operation did not fail";
    return SFTPError(0, {});
}

} // namespace quenby::test
