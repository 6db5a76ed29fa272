// One include and nothing else, built against one layer by the layer probes (CMakeLists.txt here).
#include PROBE_HEADER
