// A fresh interpreter per test, with the process-wide switches reset.
#pragma once

#include "interp/switches.h"
#include "interp/zorim.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

class InterpTest : public testing::Test {
 protected:
  // Switches are reset before the record is zeroed and set up, so a switch left changed by the
  // previous test cannot affect this one.
  void SetUp() override {
    zorim::reset_switches();
    std::memset(&interp, 0, sizeof interp);
    ASSERT_EQ(zorimInitInterp(&interp), 0);
  }
  void TearDown() override {
    zorimFreeInterp(&interp);
    zorim::reset_switches();
  }
  std::string value(const char* name) {
    zorimVar* v = zorimGetVar(&interp, name, -1);
    // Returns "<missing>" for an unset variable or one without text, so tests compare plain
    // strings.
    return v && v->val ? v->val : "<missing>";
  }
  std::string result() const { return interp.result ? interp.result : "<null>"; }

  zorimInterpreter interp;
};
