#include <QCoreApplication>
#include <gtest/gtest.h>

// The app tests need a Qt application object: the boot scheduler runs on its event loop.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    QCoreApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
