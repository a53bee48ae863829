/*
 * Applies changes to health, armour, hunger and air and turns them into bar shares. A hunger
 * change sets the regenerating and starving flags, which ApplyHealthRules later turns into health
 * changes; drowning also goes through UpdateHealth. Health, armour and hunger reach their bars
 * directly only once currentStatIntroTime is below 0, as AdvanceIntro fills them before that. The
 * air values are written regardless of the intro.
 */
#include "gameplay/PlayerStats.h"

#include <algorithm>
#include <cmath>

namespace Delvemark {
namespace {

// value / limit, with a limit of 0 or less reading as an empty bar.
float Share(float value, int limit) {
    return limit > 0 ? value / static_cast<float>(limit) : 0.0f;
}

}  // namespace

void PlayerStats::UpdateHealth(float amount) {
    if (!std::isfinite(amount)) {
        return;  // a broken value must not take the statistic with it
    }
    health += amount;
    if (health > static_cast<float>(maxHealth)) {
        health = static_cast<float>(maxHealth);
    } else if (health <= 0.0f) {
        health = 0.0f;
    }
    if (IntroFinished()) {
        ShowHealth();
    }
}

void PlayerStats::UpdateArmour(float change) {
    if (!std::isfinite(change)) {
        return;
    }
    armour += change;
    if (IntroFinished()) {
        ShowArmour();
    }
}

bool PlayerStats::CanGetHungry(float now) const {
    // The comparison is strict: after a meal at 100 with a grace period of 30, hunger may drop
    // just after 130, not at 130 itself.
    return lastTimePlayerAte < now - timeWithoutHungerIncreasing;
}

void PlayerStats::UpdateHunger(float change, float now) {
    // Gains are accepted at any time; only losses wait for the grace period. A rejected change
    // also leaves both flags as they were.
    if (!std::isfinite(change) || (change < 0.0f && !CanGetHungry(now))) {
        return;
    }
    // std::clamp needs an upper bound no lower than the lower one, so a negative maxHunger is
    // raised to 0.
    hunger = std::clamp(hunger + change, 0.0f, static_cast<float>(std::max(maxHunger, 0)));
    // The flags are recomputed only when a change is accepted, so setting hunger directly leaves
    // them stale. With the default limits 18 to 20 regenerates, 0 starves and anything between
    // does neither.
    isRegeneratingHealth = hunger >= minimumHungerToRegenerateHealth;
    isStarving = !isRegeneratingHealth && hunger <= maximumHungerToLoseHealth;
    if (IntroFinished()) {
        ShowHunger();
    }
}

void PlayerStats::UpdateOxygen(float timeUnderwater, float deltaTime) {
    const float limit = BreathTime();
    if (timeUnderwater > limit) {
        isDrowning = true;
        UpdateHealth(-healthLostByDrowning * deltaTime);
    }
    // With 30 seconds of breath and 32 spent under water this gives -2.
    bars.air = limit - timeUnderwater;
    bars.airSeconds = limit;
}

void PlayerStats::ApplyHealthRules(float deltaTime) {
    if (isRegeneratingHealth) {
        UpdateHealth(healthRegeneratingSpeed * deltaTime);
    } else if (isStarving) {
        UpdateHealth(-healthDroppingSpeed * deltaTime);
    }
}

float PlayerStats::FallDamage(float verticalSpeed) const {
    // Falling speeds are negative, so -5 is not below -9 and costs nothing.
    if (!std::isfinite(verticalSpeed) || !(verticalSpeed < minFallingDamageSpeed)) {
        return 0.0f;
    }
    // Normally negative, like the difference divided by it, so t comes out positive. With the
    // defaults a landing at -14.5 gives -5.5 / -11 = 0.5, and the result is -1 + -17 * 0.5 = -9.5.
    const float range = maxFallingDamageSpeed - minFallingDamageSpeed;
    // Both speeds the same: any landing past them is the worst there is.
    const float t = range != 0.0f
                        ? std::clamp((verticalSpeed - minFallingDamageSpeed) / range, 0.0f, 1.0f)
                        : 1.0f;
    return damageAtMinSpeed + (damageAtMaxSpeed - damageAtMinSpeed) * t;
}

void PlayerStats::AdvanceIntro(float deltaTime, float statIntroTime) {
    if (!(currentStatIntroTime > -1.0f)) {
        return;
    }
    // A statIntroTime of 0 fails this test on a fresh start, so the division below is never
    // reached with 0. The handover happens on the call that finds the time already used up, one
    // call after the bars reach full progress.
    if (currentStatIntroTime < statIntroTime) {
        currentStatIntroTime += deltaTime;
        // The last step of the intro may overshoot; the bars stop at their values.
        const float progress = std::min(currentStatIntroTime / statIntroTime, 1.0f);
        bars.armour = Share(armour, maxArmour) * progress;
        bars.health = Share(health, maxHealth) * progress;
        bars.hunger = Share(hunger, maxHunger) * progress;
        return;
    }
    ShowArmour();
    ShowHealth();
    ShowHunger();
    currentStatIntroTime = -1.0f;
}

void PlayerStats::ShowHealth() {
    bars.health = Share(health, maxHealth);
}

void PlayerStats::ShowArmour() {
    bars.armour = Share(armour, maxArmour);
}

void PlayerStats::ShowHunger() {
    bars.hunger = Share(hunger, maxHunger);
}

}  // namespace Delvemark
