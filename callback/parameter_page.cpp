// No page can be opened, so each of its functions answers failure.
#include "callback/include/effect_parameters.h"

int AVEff_SetupParamsTAB(SetupParamsTABStruct*) {
    return 0;
}

int AVEff_SetupParamsTABClose(void*, int) {
    return 0;
}

int AVEff_GetParamsNow(int, int, int, float*) {
    return 0;
}

int AVEff_SetParamsNow(int, int, const float*) {
    return 0;
}
