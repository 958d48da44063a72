/*
 * Each setter stores its value and raises the matching flag, so a key set to zero still counts as
 * carrying it.
 */
#include "scene/AnimationKey.h"

void AnimationKey::SetPosition(const Vector3& position)
{
    m_position = position;
    m_hasPosition = true;
}

void AnimationKey::SetRotation(float rotation)
{
    m_rotation = rotation;
    m_hasRotation = true;
}

void AnimationKey::SetScale(const Vector2& scale)
{
    m_scale = scale;
    m_hasScale = true;
}

void AnimationKey::SetColour(uint32_t colour)
{
    m_colour = colour;
    m_hasColour = true;
}
