#pragma once

// The Java VM for a test. A suite that includes this links cardhall_java_jar,
// which builds the jar and gives its path as CARDHALL_JAR.
#ifndef CARDHALL_JAR
#error "JvmFixture.h needs CARDHALL_JAR: link the suite with cardhall_java_jar"
#endif

#include <gtest/gtest.h>

#include <memory>

#include "tests/support/HeadlessDriver.h"
#include "tests/support/JvmSupport.h"

namespace testsupport {

// A test with the VM running, a fresh headless engine whose writable folder is
// also the stand-in's ("cardhall.writable"), an empty call record and no VM
// messages pending.
class JvmFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(startJvm(CARDHALL_JAR)) << "the Java VM did not start with " << CARDHALL_JAR;
        driver_ = std::make_unique<HeadlessDriver>();
        setJavaProperty("cardhall.writable", driver_->writablePath());
        clearJavaCalls();
        takeJvmMessages();
    }
    void TearDown() override { driver_.reset(); }

    HeadlessDriver& driver() { return *driver_; }
    const HeadlessDriver& driver() const { return *driver_; }

private:
    std::unique_ptr<HeadlessDriver> driver_;
};

}  // namespace testsupport
