// A module that has lrc2txt's entry point but belongs to another build: the tests put it where
// lrc2txt looks for its own, which must refuse it without calling anything in it.

#include "road/extras.h"

extern "C" __attribute__((visibility("default"))) const quillamy::road::extras::Functions *
quillamyRoadExtras()
{
    static const quillamy::road::extras::Functions other {.version = "0.0.0",
                                                          .declarations = "another build"};
    return &other;
}
