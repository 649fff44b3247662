// Resource ids of the title generator, for its code and its resource script.
#pragma once

#define kIconBitmap 2009
