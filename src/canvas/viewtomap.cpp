#include "viewtomap.h"

QPoint viewToMap(QPoint viewPosition)
{
    return viewPosition;
}
