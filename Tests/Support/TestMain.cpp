#include <QCoreApplication>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

// Every test program runs under one application object so tests can use the event loop.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
