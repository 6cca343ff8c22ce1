S --> a "(x|y).(x|y).(x|y).(x|y).(x|y).(x|y).(x|y).(x|y).(x|y).(x|y).(x|y).(x|y).(x|y).(x|y).(x|y).(x|y).(x|y).(x|y).)" .
