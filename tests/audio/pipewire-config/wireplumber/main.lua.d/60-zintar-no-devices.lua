-- Read after the 50-*-config.lua files that switch the monitors on and
-- before 90-enable-all.lua that starts them.
-- The sound tests' server looks at no sound card and no camera: the null
-- sink is its only device, whatever the machine has.
alsa_monitor.enabled = false
v4l2_monitor.enabled = false
libcamera_monitor.enabled = false
