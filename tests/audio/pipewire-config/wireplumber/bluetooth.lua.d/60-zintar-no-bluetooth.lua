-- No Bluetooth device either.
bluez_monitor.enabled = false
