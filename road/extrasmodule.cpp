// The module that lrc2txt loads for the lyrics in music files and the Chinese scripts: its one
// entry point, which hands over the functions of road/extras.h. Everything else in it is hidden.

#include "road/extras.h"

extern "C" __attribute__((visibility("default"))) const quillamy::road::extras::Functions *
quillamyRoadExtras()
{
    return &quillamy::road::extras::linkedFunctions();
}
