"""Icons of the dissolve and the key that an imported edit decision list uses."""

from effect_kit import DAY, DUSK, save_icons
from kit import LIGHT

KEY = f'<g fill="none" stroke="{LIGHT}" stroke-width="4"><circle cx="24" cy="30" r="9"/><path d="M33 30H64v11M54 30v8"/></g>'

save_icons("plugins/transitions/dissolve", [f'{DAY}<g opacity="0.5">{DUSK}</g>'])
save_icons("plugins/effects/key", [DUSK + KEY])
