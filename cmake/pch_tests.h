// The precompiled headers of a test program: those of the libraries, and the
// test frameworks.
#pragma once

#include "pch.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#if __has_include(<QTest>)
#include <QTest>
#endif
