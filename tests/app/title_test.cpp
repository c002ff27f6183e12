/*
 * Pins the main window title's exact text for both flag values.
 */
#include <gtest/gtest.h>

#include "app/product.h"

TEST(MainWindowTitle, ReleaseAndBeta)
{
    EXPECT_EQ(qv::main_window_title("Qiv Vorn", "1.2.3", true), "Qiv Vorn Utilities - Version : 1.2.3");
    // False puts "Beta " before "Version".
    EXPECT_EQ(qv::main_window_title("Qiv Vorn", "1.2.3", false), "Qiv Vorn Utilities - Beta Version : 1.2.3");
}
