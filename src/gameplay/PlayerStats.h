#pragma once

namespace Delvemark {

// How full each HUD bar is, as a share of the bar (0 empty, 1 full; armour
// may go past 1), and the seconds of air left. The HUD reads these every
// frame; the player fills them as its statistics change, once the bars'
// intro after spawning has finished.
struct PlayerBars {
    float health = 0.0f;
    float armour = 0.0f;
    float hunger = 0.0f;
    // Seconds of air left (negative once drowning) out of airSeconds.
    float air = 30.0f;
    float airSeconds = 30.0f;
    // The air bar shows while the player is in water.
    bool airShown = false;
};

// The player's vital statistics and the rules that change them: health,
// armour, fullness ("hunger": 0 empty, maxHunger full) and air. The
// statistics start at 0; the player sets them from the save store when it
// starts. Times are real seconds since the application started.
//
// Main thread only.
class PlayerStats {
public:
    // ---- configured
    // A 20-point scale for health and fullness, which the regeneration
    // threshold of 18 is made for.
    int maxHealth = 20;
    int maxArmour = 20;
    int maxHunger = 20;
    bool enableDrowning = true;
    float baseUnderwaterBreathTime = 30.0f;
    float healthLostByDrowning = 0.5f;
    float underWaterBreathingMultiplier = 1.0f;
    float minimumHungerToRegenerateHealth = 18.0f;
    // Only an empty stomach starves.
    float maximumHungerToLoseHealth = 0.0f;
    float healthRegeneratingSpeed = 0.5f;
    float healthDroppingSpeed = 0.25f;
    // Landing speeds (falls are negative): from about a four-block drop the
    // landing hurts, up to the most a fall at the motor's top speed does.
    float minFallingDamageSpeed = -9.0f;
    float maxFallingDamageSpeed = -20.0f;
    float damageAtMinSpeed = -1.0f;
    float damageAtMaxSpeed = -18.0f;

    // ---- runtime
    float health = 0.0f;
    float armour = 0.0f;
    float hunger = 0.0f;
    bool isRegeneratingHealth = false;
    bool isStarving = false;
    bool isDrowning = false;
    // The after-meal grace period: fullness cannot drop for this long after
    // lastTimePlayerAte.
    float timeWithoutHungerIncreasing = 0.0f;
    float lastTimePlayerAte = 0.0f;
    // Below 0 once the bars' intro has finished; until then the bars are
    // the intro's to fill.
    float currentStatIntroTime = 0.0f;
    PlayerBars bars;

    // Adds to health, kept within 0...maxHealth. Reaching 0 has no further
    // effect: there is no death.
    void UpdateHealth(float amount);
    // Adds to armour, without an upper bound.
    void UpdateArmour(float change);
    // Adds to fullness unless it is a loss within the after-meal grace
    // period, keeps it within 0...maxHunger, and decides whether health
    // regenerates or starves.
    void UpdateHunger(float change, float now);
    // Air after `timeUnderwater` seconds in water; past the breath time the
    // player drowns by healthLostByDrowning a second.
    void UpdateOxygen(float timeUnderwater, float deltaTime);
    // Fullness may drop: the after-meal grace period is over.
    bool CanGetHungry(float now) const;
    // Regeneration or starvation over one frame.
    void ApplyHealthRules(float deltaTime);

    // The health change of a landing at this vertical speed: none for falls
    // slower than minFallingDamageSpeed, then from damageAtMinSpeed to
    // damageAtMaxSpeed, and no worse beyond maxFallingDamageSpeed.
    float FallDamage(float verticalSpeed) const;

    // Seconds of air a full breath gives.
    float BreathTime() const { return baseUnderwaterBreathTime * underWaterBreathingMultiplier; }
    // The bars' intro: `deltaTime` more of it; fills the bars in step with it
    // and hands them over to the statistics once statIntroTime has passed.
    void AdvanceIntro(float deltaTime, float statIntroTime);
    bool IntroFinished() const { return currentStatIntroTime < 0.0f; }

private:
    void ShowHealth();
    void ShowArmour();
    void ShowHunger();
};

}  // namespace Delvemark
