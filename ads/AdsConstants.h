#pragma once
// The numbers of the four networks, as the managers queue them.

namespace qv {

struct AdsConstants {
    AdsConstants() = delete;
    static constexpr int ADMOB = 0;
    static constexpr int ADCOLONY = 1;
    static constexpr int CHARTBOOST = 2;
    static constexpr int IRONSOURCE = 3;
};

}  // namespace qv
