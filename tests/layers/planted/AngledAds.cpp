// Planted: core reaching the advertising by an angled path.
#include <ads/AdDisplayer.h>
